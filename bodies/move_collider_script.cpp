/*
 * Pulls a rigid body onto its pivot, testing distance alone, so a pivot that turns in place does
 * not turn the body until it also moves away.
 */
#include "bodies/move_collider_script.h"

#include "platform/engine/game_object.h"
#include "platform/physics/rigidbody.h"

void moveColliderScript::Start() { rb = GetComponent<Rigidbody>(); }

void moveColliderScript::FixedUpdate() {
  if (!rb || !pivot) return;
  if (Vec3::Distance(rb->position(), pivot->position()) <= minDistance) return;
  rb->MovePosition(pivot->position());
  rb->MoveRotation(pivot->rotation());
}
