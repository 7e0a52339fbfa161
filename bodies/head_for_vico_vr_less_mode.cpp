/*
 * Carries the head along with the camera through a physics move, or by setting the transform when
 * it has no rigid body.
 */
#include "bodies/head_for_vico_vr_less_mode.h"

#include "platform/engine/game_object.h"
#include "platform/physics/rigidbody.h"

void HeadForVicoVRLessMode::Start() { rb = GetComponent<Rigidbody>(); }

void HeadForVicoVRLessMode::Update() {
  // Without a camera the last position is kept, the origin at first.
  if (Camera) NewPosition = Camera->position() + Camera->rotation() * Vector3{0, 0.15f, offset};
  if (rb)
    rb->MovePosition(NewPosition);
  else
    transform()->SetPosition(NewPosition);
}
