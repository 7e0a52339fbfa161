/*
 * Takes a figure through a cycle of standing, hunting, lying as a ragdoll and restarting.
 * StartHunting stores the ball in rightHandObj and sets ikActive; for a keeper the hunt flag then
 * keeps the animator running, and its IK passes read the stored ball to lean, slide and reach.
 * Timed routines lead to EndHunting, which clears that state, and Restart puts the starting pose
 * back and rearms wallImpulse. The restarted flag lets one restart per figure be pending at a
 * time.
 */
#include "bodies/humanoid_inv_kinematic.h"

#include <cmath>
#include <vector>

#include "ball/ball_manager.h"
#include "ball/spawn_button.h"
#include "bodies/ragdoll_activator.h"
#include "flow/shitly_animation_script.h"
#include "platform/animation/animator.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"
#include "sensorlink/game_mode_params.h"

void HumanoidInvKinematic::Start() {
  animator = GetComponent<Animator>();
  initRotation = transform()->rotation();
  initPosition = transform()->position();
  restartCD = true;
  // Wall players stay off these two events: their restarts come from Update or, in arcade mode,
  // from EndHunting.
  if (WallMod) return;
  SpawnButton::ButtonPushToKick.Subscribe(this, &HumanoidInvKinematic::FastRestart);
  BallManager::OnBallDestroy.Subscribe(this, &HumanoidInvKinematic::FastRestart);
}

void HumanoidInvKinematic::OnDestroy() {
  SpawnButton::ButtonPushToKick.Unsubscribe(this, &HumanoidInvKinematic::FastRestart);
  BallManager::OnBallDestroy.Unsubscribe(this, &HumanoidInvKinematic::FastRestart);
}

void HumanoidInvKinematic::Update() {
  // StartHunting sets hunt for a keeper alone, so the SetEnabled(true) in Restart lasts just until
  // the next Update.
  if (animator && animator->enabled() != hunt) animator->SetEnabled(hunt);
  // A hidden AnimationMesh means the IK model is showing, so the wall player is due for a restart;
  // `restarted` stops later frames from asking again while one is pending.
  if (WallMod && !restarted && AnimationMesh && !AnimationMesh->enabled())
    StartCoroutine(Restart(ReviveTime));
  if (!rightHandObj) return;
  Vector3 ball = rightHandObj->position();
  bool behind = ball.z < initPosition.z;
  bool wide = std::fabs(ball.x - initPosition.x) > kWideX;
  bool high = std::fabs(ball.y - initPosition.y) > kHighY;
  // With initPosition.x at 0, a ball behind the figure at x = 4 ends the hunt early (4 > 3.7),
  // while one at x = 3 must also be more than 1.3 above or below. The long end is stopped first,
  // or it could call EndHunting again in the middle of a later hunt.
  if (behind && (wide || high)) {
    if (huntEnd_) StopCoroutine(huntEnd_);
    huntEnd_ = {};
    StartCoroutine(End(kPassedEndTime));
  }
}

// --- hunting -------------------------------------------------------------------------------

void HumanoidInvKinematic::StartHunting(Transform* ball) {
  ragdoll()->RagdollActivation(true);
  ragdoll()->RagdollGhost(false);
  rightHandObj = ball;
  ikActive = true;
  if (!WallMod) {
    hunt = true;
    huntEnd_ = StartCoroutine(End());
    return;
  }
  // The single throw is spent until Restart sets wallImpulse again.
  if (!wallImpulse) return;
  Lean(ball->position());
  Debug::Log("wallHunting");
  Throw();
}

void HumanoidInvKinematic::EndHunting() {
  hunt = false;
  rightHandObj = nullptr;
  ragdoll()->RagdollActivation(true);
  if (animator) animator->SetEnabled(false);
  ikActive = false;
  if (!WallMod || GameModeParams::arcadeMode) StartCoroutine(Restart(ReviveTime));
}

void HumanoidInvKinematic::IkModelActive(bool active) {
  if (IKMesh) IKMesh->SetEnabled(active);
  if (AnimationMesh) AnimationMesh->SetEnabled(!active);
}

void HumanoidInvKinematic::Impulse() {
  if (restarted) return;
  Debug::Log("impuse");
  IkModelActive(true);
  if (!hunt) {
    ragdoll()->RagdollGhost(false);
    ikActive = true;
    if (wallImpulse) {
      Debug::Log("impulse");
      Throw();
      return;
    }
  }
  // Reached during a hunt or once the throw is spent: the body is pushed, but no further End is
  // scheduled.
  PushFirstBody();
}

void HumanoidInvKinematic::FastRestart() { StartCoroutine(Restart(kFastRestartTime)); }

void HumanoidInvKinematic::Throw() {
  // The bodies must be dynamic before the push, since a kinematic body does not respond to an
  // impulse.
  ragdoll()->RagdollActivation(true);
  PushFirstBody();
  wallImpulse = false;
  StartCoroutine(End(0.f));
}

void HumanoidInvKinematic::PushFirstBody() {
  if (Rigidbody* rb = gameObject()->GetComponentInChildren<Rigidbody>())
    rb->AddForce(forceVector * forceMultiply, ForceMode::Impulse);
}

// --- the IK pass ---------------------------------------------------------------------------

void HumanoidInvKinematic::OnAnimatorIK(int layer) {
  (void)layer;
  if (!animator) return;
  if (!ikActive) {
    // Every goal let go, the feet's too: the pass after a restart (the one frame the animator
    // runs) then leaves the figure in its stance, not with a foot on a lifted stepping target.
    for (AvatarIKGoal goal : {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand,
                              AvatarIKGoal::RightFoot, AvatarIKGoal::LeftFoot}) {
      animator->SetIKPositionWeight(goal, 0);
      animator->SetIKRotationWeight(goal, 0);
    }
    animator->SetLookAtWeight(0);
    return;
  }
  if (lookObj) {
    animator->SetLookAtWeight(1);
    animator->SetLookAtPosition(lookObj->position());
  }
  if (rightHandObj && !WallMod) {
    if (hunt) {
      Lean(rightHandObj->position());
      Slide(rightHandObj->position());
    }
    ReachWithHands(*rightHandObj);
  }
  PlaceFeet();
}

// A ball 1 to the right and 1 above gives atan2(1, -1) = 135 degrees, less 180 is -45, which tips
// the up axis towards +x. A ball straight above gives 0, upright. Because of fabs a ball below
// leans the figure like one above, so the target never passes 90 degrees to either side.
void HumanoidInvKinematic::Lean(const Vector3& ball) {
  Vector3 self = transform()->position();
  float angle = std::atan2(ball.x - self.x, -std::fabs(ball.y - self.y));
  Quaternion target = Quat::Euler(0, 0, angle * 180.f / static_cast<float>(M_PI) - 180.f);
  transform()->SetRotation(Quat::Slerp(transform()->rotation(), target, slerpFactor));
}

void HumanoidInvKinematic::Slide(const Vector3& ball) {
  int goals = ShitlyAnimationScript::Score();
  float factor = goals >= kFastFromGoal ? moveFactor : kSlowFactor;
  Vector3 self = transform()->position();
  Vector3 target = Vec3::Lerp(self, ball, factor);
  // The limit is a distance per IK pass, not per second. With 4 goals and a maximum of 1 it is 1 +
  // 4 * 0.05 = 1.2, so a target 3 away is cut to 1.2 along the same line.
  float limit = goalKeeperMaximumVelocity + static_cast<float>(goals) * kSpeedPerGoal;
  if (Vec3::Distance(self, target) > limit) target = self - Vec3::Normalized(self - target) * limit;
  // The keeper keeps its own z, yet the z distance to the ball has already counted towards the
  // limit, so the visible step can be shorter.
  transform()->SetPosition({target.x, target.y, self.z});
}

void HumanoidInvKinematic::ReachWithHands(const Transform& ball) {
  Vector3 b = ball.position();
  // Once the ball is behind the figure the hands keep the last z from in front and follow only x
  // and y, so they do not reach back through the body.
  if (b.z >= transform()->position().z)
    lastObjPosition = b;
  else
    lastObjPosition = {b.x, b.y, lastObjPosition.z};
  for (AvatarIKGoal hand : {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand}) {
    animator->SetIKPositionWeight(hand, 1);
    animator->SetIKRotationWeight(hand, 1);
    animator->SetIKPosition(hand, lastObjPosition);
    animator->SetIKRotation(hand, ball.rotation());
  }
}

void HumanoidInvKinematic::PlaceFeet() {
  if (RLeg) {
    animator->SetIKPositionWeight(AvatarIKGoal::RightFoot, 1);
    animator->SetIKPosition(AvatarIKGoal::RightFoot, RLeg->position());
  }
  if (LLeg) {
    animator->SetIKPositionWeight(AvatarIKGoal::LeftFoot, 1);
    animator->SetIKPosition(AvatarIKGoal::LeftFoot, LLeg->position());
  }
}

// --- ends and restarts ---------------------------------------------------------------------

Routine HumanoidInvKinematic::End() {
  co_await WaitForSeconds(kHuntTime);
  // Cleared before EndHunting so that Update does not try to stop a routine that has already run
  // out.
  huntEnd_ = {};
  EndHunting();
}

Routine HumanoidInvKinematic::End(float time) {
  co_await WaitForSeconds(time);
  EndHunting();
}

Routine HumanoidInvKinematic::Restart(float time) {
  // A request made while another restart is waiting is dropped, even if it asked for a shorter
  // delay.
  if (restarted) co_return;
  restarted = true;
  co_await WaitForSeconds(time);
  std::vector<HumanoidInvKinematic*> figures = FindObjectsOfType<HumanoidInvKinematic>();
  Debug::Log("restart");
  // Outside arcade mode a wall player without the token keeps its position, because the token's
  // holder has already moved the whole row.
  if (GameModeParams::arcadeMode || !WallMod)
    transform()->SetPosition(initPosition);
  else if (restartCD)
    PlaceWall(figures);
  transform()->SetRotation(initRotation);
  IkModelActive(false);
  // The order matters: RagdollActivation turns the colliders back on, so calling
  // RagdollGhost(true) after it would leave the standing figure without collisions.
  ragdoll()->RagdollGhost(true);
  ragdoll()->RagdollActivation(false);
  if (animator) animator->SetEnabled(true);
  wallImpulse = true;
  ikActive = false;
  restarted = false;
  co_await WaitForSeconds(kTokenTime);
  // Figures that still hold the token, such as a keeper, stop here. A wall player whose token was
  // taken by PlaceWall gives it back to the whole wall after the 2 s wait, by which time the rest
  // of the wave has had time to restart.
  if (GameModeParams::arcadeMode || restartCD) co_return;
  for (HumanoidInvKinematic* f : figures)
    if (f && f->WallMod) f->restartCD = true;
}

// One row from a random spot: x from [-3, 3], z from [-7, -2], 0.45 apart.
void HumanoidInvKinematic::PlaceWall(const std::vector<HumanoidInvKinematic*>& figures) {
  // Both numbers are drawn once and shared, which keeps the row straight. With r1 = 0.5 and r2 =
  // 0.2 the first parent goes to x = 0, z = -6, and the next ones to x = 0.45 and 0.9; only the
  // first is held to the x range.
  float r1 = Random::value();
  float r2 = Random::value();
  float offset = 0;
  for (HumanoidInvKinematic* f : figures) {
    if (!f->WallMod) continue;
    // Taking the token from every wall player stops the others from rolling a new spot when their
    // own restarts come through.
    f->restartCD = false;
    if (Transform* parent = f->transform()->parent()) {
      float y = parent->position().y;
      parent->SetPosition({r1 * 6 - 3 + offset, y, r2 * 5 - 7});
    }
    f->transform()->SetLocalPosition(Vec3::zero);
    offset += kWallSpacing;
  }
}

RagdollActivator* HumanoidInvKinematic::ragdoll() const { return GetComponent<RagdollActivator>(); }
