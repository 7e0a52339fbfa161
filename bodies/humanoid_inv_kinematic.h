// A goalkeeper or wall player that stands in its animated pose until a ball comes near, then
// hunts it: the keeper leans and slides sideways towards the ball and reaches for it with both
// hands through the animator's IK goals; a wall player is thrown once by an impulse as a
// ragdoll. The hunt ends after 1.2 s (0.05 s once the ball has passed the figure wide or high,
// at once when the ball calls EndHunting); the figure then lies as a ragdoll until its restart
// puts it back in its starting pose `ReviveTime` later.
//
// The keeper grows faster with the scene's goals (ShitlyAnimationScript::Score): from the
// fourth goal it slides `moveFactor` of the way to the ball per IK pass instead of 3 %, never
// more than `goalKeeperMaximumVelocity` + 0.05 per goal. A restarting wall player re-places
// the whole wall in one row 0.45 apart (outside arcade mode); the `restartCD` token makes one
// wall player of a restart wave do it.
//
// Needs an Animator and a RagdollActivator on its object (taken at start). Scene references
// (`lookObj`, `LLeg`, `RLeg`, `IKMesh`, `AnimationMesh`) are borrowed; the meshes are required,
// the targets optional. A wall player's parent is the object the wall's re-placement moves.
#pragma once

#include "ball/hunting_figure.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/math/vecmath.h"

class Animator;
class RagdollActivator;
class Renderer;

class HumanoidInvKinematic : public Behaviour, public HuntingFigure {
 public:
  static constexpr float kHuntTime = 1.2f;
  static constexpr float kPassedEndTime = 0.05f;
  static constexpr float kWideX = 3.7f;  // the ball passed this far to the side, behind the figure
  static constexpr float kHighY = 1.3f;  // or this far above or below
  static constexpr float kSlowFactor = 0.03f;
  static constexpr int kFastFromGoal = 4;
  static constexpr float kSpeedPerGoal = 0.05f;
  static constexpr float kFastRestartTime = 0.02f;
  static constexpr float kWallSpacing = 0.45f;
  static constexpr float kTokenTime = 2.f;

  // --- scene values --------------------------------------------------------------------
  Ref<Transform> lookObj, LLeg, RLeg;
  float slerpFactor = 1.f;
  float moveFactor = 1.f;
  float ReviveTime = 2.f;
  Ref<Renderer> IKMesh, AnimationMesh;
  bool WallMod = false;
  Vector3 forceVector{0.f};
  float forceMultiply = 1.f;
  float goalKeeperMaximumVelocity = 1.f;

  // --- state -----------------------------------------------------------------------------
  Ref<Animator> animator;
  bool ikActive = false;
  Ref<Transform> rightHandObj;  // what both hands reach for; empty when not hunting
  Quaternion initRotation = Quat::identity;
  Vector3 initPosition{0.f};
  bool hunt = false;
  bool wallImpulse = true;
  bool restartCD = false;
  bool restarted = false;
  Vector3 lastObjPosition{0.f};

  void SpeedOfKeeper(float value) { moveFactor = value; }
  bool isWall() const override { return WallMod; }

  void Start() override;
  void Update() override;
  void OnAnimatorIK(int layer) override;
  void OnDestroy() override;

  void StartHunting(Transform* ball) override;
  void EndHunting() override;
  void IkModelActive(bool active) override;
  // The ragdoll's impulse, for the scene to bind; nothing while a restart is under way.
  void Impulse();
  void FastRestart();

  Routine End();
  Routine End(float time);
  Routine Restart(float time);

 private:
  // Rolls the figure about z towards the ball (its up axis turning to it).
  void Lean(const Vector3& ball);
  // Slides the keeper sideways and up towards the ball, within this pass's limit.
  void Slide(const Vector3& ball);
  void ReachWithHands(const Transform& ball);
  void PlaceFeet();
  void PushFirstBody();
  void Throw();
  void PlaceWall(const std::vector<HumanoidInvKinematic*>& figures);
  RagdollActivator* ragdoll() const;
  RoutineHandle huntEnd_;  // the pending 1.2 s end of the current hunt
};
