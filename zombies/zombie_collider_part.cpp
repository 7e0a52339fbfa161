/*
 * Passes ball hits on to the zombie's TakeDamage; the longer form adds the ball's position, speed
 * and this part's body for the ragdoll's push.
 */
#include "zombies/zombie_collider_part.h"

#include "platform/engine/game_object.h"
#include "platform/physics/rigidbody.h"
#include "zombies/zombie_animator_control.h"

void ZombieColliderPart::Start() { rb = GetComponent<Rigidbody>(); }

void ZombieColliderPart::DealDamage(int) {
  if (ZombieBody) ZombieBody->TakeDamage(kDamage);
}

void ZombieColliderPart::DealDamage(int, const Vector3& ballPosition, const Vector3& ballSpeed) {
  // A hit may come before Start has stored the body.
  if (!rb) rb = GetComponent<Rigidbody>();
  if (ZombieBody) ZombieBody->TakeDamage(kDamage, ballPosition, ballSpeed, rb.get());
}
