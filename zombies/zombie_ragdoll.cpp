/*
 * Switches the body between animation and physics, and later sinks it. ragdollStatus is the
 * request and ragdollActive the last state applied; Update calls Apply when they differ, so a
 * request takes effect once. The sinking runs separately as a timed routine begun by
 * ZombieToEarth.
 */
#include "zombies/zombie_ragdoll.h"

#include "platform/animation/animator.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/physics/rigidbody.h"
#include "zombies/zombie_animator_control.h"

namespace {
constexpr float kFreezeAfter = 4.f;
constexpr int kSinkSteps = 75;
constexpr float kSinkStep = 0.006f;
constexpr float kSinkWait = 0.02f;
}  // namespace

void ZombieRagdoll::RagdollActivation() { ragdollStatus = true; }

void ZombieRagdoll::RagdollActivation(const Vector3& pos, const Vector3& vel, Rigidbody* part) {
  ragdollStatus = true;
  ballPos = pos;
  ballVel = vel;
  dmgPart = part;
}

void ZombieRagdoll::Update() {
  if (ragdollStatus != ragdollActive) Apply();
}

void ZombieRagdoll::Apply() {
  for (const Ref<Rigidbody>& part : allParts) {
    Rigidbody* rb = part.get();
    if (!rb) continue;
    rb->SetUseGravity(ragdollStatus);
    rb->SetIsKinematic(!ragdollStatus);
    // Clears old motion, so the fall starts from rest apart from the push below.
    rb->SetVelocity(Vec3::zero);
  }
  if (Rigidbody* hit = dmgPart.get()) {
    Debug::Log("explosionAddForce");
    // Comes after the parts are released, since a kinematic body ignores forces. With power 10 and
    // a ball speed of 6 the force is 60.
    hit->AddExplosionForce(power * Vec3::Magnitude(ballVel), ballPos, radius, 0.f);
  } else {
    Debug::Log("nodmg");
  }
  ragdollActive = ragdollStatus;
  // A running Animator would keep posing the parts against physics, and the zombie's own
  // FixedUpdate would keep moving the root.
  if (Animator* a = GetComponent<Animator>()) a->SetEnabled(!ragdollStatus);
  if (auto* z = GetComponent<ZombieAnimatorControl>()) z->SetEnabled(!ragdollStatus);
}

void ZombieRagdoll::ZombieToEarth() { StartCoroutine(ToHell()); }

Routine ZombieRagdoll::ToHell() {
  co_await WaitForSeconds(kFreezeAfter);
  // Kinematic parts no longer fall or collide their way out, so they go down with the root.
  // Gravity can stay on, as it does not move them.
  for (const Ref<Rigidbody>& part : allParts)
    if (Rigidbody* rb = part.get()) rb->SetIsKinematic(true);
  ragdollActive = ragdollStatus;
  for (int i = 0; i < kSinkSteps; ++i) {
    transform()->SetPosition(transform()->position() - Vector3{0, kSinkStep, 0});
    co_await WaitForSeconds(kSinkWait);
  }
}

// Leaves ragdollStatus and ragdollActive alone, so a later hit still makes Update release the
// parts.
void ZombieRagdoll::newRagdollActivate() {
  for (const Ref<Rigidbody>& part : allParts) {
    if (Rigidbody* rb = part.get()) {
      rb->SetUseGravity(false);
      rb->SetIsKinematic(true);
    }
  }
}
