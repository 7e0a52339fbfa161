/*
 * Frees the ragdoll's parts, then throws three bodies at a target; a kinematic body would not
 * respond to the push, so the order matters.
 */
#include "bodies/jumping_script.h"

#include "platform/engine/transform.h"
#include "platform/physics/rigidbody.h"

void JumpingScript::RagdollStatic(bool IsActive) {
  for (auto& part : ragdollParts)
    if (part) part->SetIsKinematic(IsActive);
}

void JumpingScript::Start() {
  RagdollStatic(false);
  if (!targetPoint) return;
  // A velocity change ignores mass: any body 0.5 from the target gains a speed of 3.
  for (Rigidbody* body : {left.get(), right.get(), torso.get()})
    if (body)
      body->AddForce(6.f * (targetPoint->position() - body->position()), ForceMode::VelocityChange);
}
