/*
 * Records the local pose of each bone body at start and uses it to bring the figure back from a
 * simulated ragdoll. Start must run before a restore can have any effect, and the stored arrays
 * share their indices with `ragdoll`.
 */
#include "bodies/ragdoll_activator.h"

#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace {
void EnableCollider(Rigidbody* rb, bool on) {
  if (Collider* c = rb->GetComponent<Collider>()) c->SetEnabled(on);
}
}  // namespace

void RagdollActivator::Start() {
  rbPosition.assign(ragdoll.size(), Vec3::zero);
  rbRotation.assign(ragdoll.size(), Quat::identity);
  for (size_t i = 0; i < ragdoll.size(); ++i) {
    // Empty entries keep their default pose, so the indices stay aligned.
    if (!ragdoll[i]) continue;
    rbPosition[i] = ragdoll[i]->transform()->localPosition();
    rbRotation[i] = ragdoll[i]->transform()->localRotation();
  }
  // Comes after the capture, because a false initStatus restores from these arrays at once.
  RagdollActivation(initStatus);
}

void RagdollActivator::RagdollActivation(bool status) {
  if (!status) RestorePose();
  for (const auto& rb : ragdoll) {
    if (!rb) continue;
    rb->SetIsKinematic(!status);
    EnableCollider(rb, true);
  }
}

void RagdollActivator::RagdollGhost(bool status) {
  for (const auto& rb : ragdoll)
    if (rb) EnableCollider(rb, !status);
}

void RagdollActivator::RestorePose() {
  // The second bound makes a restore before Start do nothing. Local poses hold wherever the
  // figure's root has since been moved.
  for (size_t i = 0; i < ragdoll.size() && i < rbPosition.size(); ++i) {
    Rigidbody* rb = ragdoll[i];
    if (!rb) continue;
    rb->transform()->SetLocalPosition(rbPosition[i]);
    rb->transform()->SetLocalRotation(rbRotation[i]);
    rb->ResetInertiaTensor();
    rb->SetVelocity(Vec3::zero);
  }
}
