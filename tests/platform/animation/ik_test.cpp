// The IK pass: when behaviours get OnAnimatorIK, and what the limb solver and the look-at do
// with the goals they set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/animation/figure_fixture.h"

namespace {
// Shared by the callbacks below so that their relative order can be compared. It outlives a test,
// and the IkTest constructor empties it.
std::vector<std::string> g_calls;

// Sets the goals it is given in every IK pass.
class Reacher : public Behaviour {
 public:
  // Positions are in world space, like the bone positions the tests compare them with.
  struct Goal {
    AvatarIKGoal goal;
    Vector3 position;
  };
  std::vector<Goal> goals;
  bool look = false;
  Vector3 lookAt{0.f};
  int passes = 0;
  void Update() override { g_calls.push_back("Update"); }
  void LateUpdate() override { g_calls.push_back("LateUpdate"); }
  void OnAnimatorIK(int layer) override {
    g_calls.push_back("IK " + std::to_string(layer));
    ++passes;
    // Needs an Animator on the same object; the fixture adds it before the Reacher.
    Animator* a = GetComponent<Animator>();
    for (const Goal& g : goals) {
      a->SetIKPositionWeight(g.goal, 1.f);
      a->SetIKPosition(g.goal, g.position);
    }
    if (look) {
      a->SetLookAtWeight(1.f);
      a->SetLookAtPosition(lookAt);
    }
  }
};

class IkTest : public FigureTest {
 protected:
  // The only state has no clip, so bends and turns of the limbs come from the IK goals and not
  // from animation. The base constructor has already registered the animation system when this
  // runs.
  IkTest() {
    g_calls.clear();
    figure = Figure();
    animator = figure->AddComponent<Animator>();
    AnimatorController c;
    c.AddLayer("Base").AddState("rest", nullptr);
    animator->SetController(AnimatorController::Build(std::move(c)));
    reacher = figure->AddComponent<Reacher>();
  }
  Vector3 At(HumanBone b) const { return Bone(b)->position(); }
  // Distance of p from the line through a and b.
  static float OffLine(const Vector3& p, const Vector3& a, const Vector3& b) {
    // Takes away the part of p - a that runs along the line; the length of the rest is the
    // distance. The points a and b must differ, or the line has no direction.
    const Vector3 d = Vec3::Normalized(b - a);
    const Vector3 v = p - a;
    return Vec3::Magnitude(v - d * Vec3::Dot(v, d));
  }
  GameObject* figure = nullptr;
  Animator* animator = nullptr;
  Reacher* reacher = nullptr;
};

TEST_F(IkTest, BehavioursGetTheIKPassAtTheAnimationStepWhileTheAnimatorIsEnabled) {
  Run(1);
  // The IK pass comes between Update and LateUpdate, so goals set in Update are in time for it and
  // LateUpdate runs after it.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Update", "IK 0", "LateUpdate"}));
  animator->SetEnabled(false);
  const int before = reacher->passes;
  Run(5);
  EXPECT_EQ(reacher->passes, before);
  animator->SetEnabled(true);
  Run(1);
  // One pass for the new frame; the five frames spent disabled are not made up for.
  EXPECT_EQ(reacher->passes, before + 1);
  reacher->SetEnabled(false);
  Run(1);
  EXPECT_EQ(reacher->passes, before + 1);
}

TEST_F(IkTest, HandsReachATargetInReachAndPointAtOneOutOfReach) {
  const Vector3 reachable[2] = {{-0.45f, 1.2f, 0.35f}, {0.4f, 1.25f, 0.4f}};
  const Vector3 far[2] = {{-1.5f, 1.6f, 1.f}, {1.2f, 0.4f, 2.f}};
  // Measured in the rest pose before any frame runs: 0.3 m + 0.25 m = 0.55 m. The right arm
  // mirrors the left, so one value serves both.
  const float reach = Vec3::Distance(At(HumanBone::LeftShoulder), At(HumanBone::LeftElbow)) +
                      Vec3::Distance(At(HumanBone::LeftElbow), At(HumanBone::LeftHand));
  // The arrays decay to pointers here, and the comparison with reachable below is one of addresses
  // that tells the two rounds apart.
  for (const Vector3* targets : {reachable, far}) {
    reacher->goals = {{AvatarIKGoal::LeftHand, targets[0]}, {AvatarIKGoal::RightHand, targets[1]}};
    Run(1);
    const HumanBone hands[2] = {HumanBone::LeftHand, HumanBone::RightHand};
    const HumanBone shoulders[2] = {HumanBone::LeftShoulder, HumanBone::RightShoulder};
    for (int i = 0; i < 2; ++i) {
      const Vector3 hand = At(hands[i]);
      const Vector3 shoulder = At(shoulders[i]);
      if (targets == reachable) {
        EXPECT_LT(Vec3::Distance(hand, targets[i]), 0.02f) << i;
      } else {
        // Out of reach, the arm must be straight towards the target: the hand lies on the line
        // from the shoulder, on the target's side of it, and at full arm's length.
        EXPECT_LT(OffLine(hand, shoulder, targets[i]), 0.01f) << i;
        EXPECT_GT(Vec3::Dot(hand - shoulder, targets[i] - shoulder), 0.f) << i;
        EXPECT_NEAR(Vec3::Distance(hand, shoulder), reach, 0.01f) << i;
      }
    }
  }
}

TEST_F(IkTest, KneesBendForwardAndElbowsStayInsideTheirLimit) {
  // A foot lifted straight up under the hip: the knee must come out in front (+z).
  const Vector3 ankle = At(HumanBone::LeftAnkle);
  // Raising the ankle by 0.35 m leaves 0.52 m to the hip for a leg of 0.87 m, so the knee has to
  // bend. The hand's goal, 2 cm from its shoulder, is closer than the arm can fold and drives the
  // elbow to its limit.
  reacher->goals = {{AvatarIKGoal::LeftFoot, ankle + Vector3{0, 0.35f, 0}},
                    {AvatarIKGoal::RightHand, At(HumanBone::RightShoulder) + Vector3{0, 0, 0.02f}}};
  Run(1);
  EXPECT_LT(Vec3::Distance(At(HumanBone::LeftAnkle), ankle + Vector3{0, 0.35f, 0}), 0.02f);
  EXPECT_GT(At(HumanBone::LeftKnee).z, At(HumanBone::LeftHip).z + 0.1f);
  const float elbow = Vec3::Angle(At(HumanBone::RightElbow) - At(HumanBone::RightShoulder),
                                  At(HumanBone::RightHand) - At(HumanBone::RightElbow));
  EXPECT_LE(elbow, animator->maxElbowBend + 0.5f);
  EXPECT_GT(elbow, 100.f);  // it did bend as far as it could
}

TEST_F(IkTest, AGoalRotationTurnsTheHandAndZeroWeightsLeaveTheClipPose) {
  figure->transform()->SetRotation(Quat::Euler(0, 90, 0));
  // Set outside the IK pass, weight and rotation still hold for the next frame.
  animator->SetIKRotationWeight(AvatarIKGoal::LeftHand, 1.f);
  animator->SetIKRotation(AvatarIKGoal::LeftHand, Quat::Euler(30, 0, 0));
  Run(1);
  // The goal is a world rotation: the hand ends at 30 degrees of pitch although the figure is
  // turned by 90.
  EXPECT_NEAR(Quat::Angle(Bone(HumanBone::LeftHand)->rotation(), Quat::Euler(30, 0, 0)), 0.f, 0.5f);
  animator->SetIKRotationWeight(AvatarIKGoal::LeftHand, 0.f);
  Run(1);
  // With the weight at zero the hand follows the turned figure again; nothing is left over from
  // the earlier goal.
  EXPECT_NEAR(Quat::Angle(Bone(HumanBone::LeftHand)->rotation(), Quat::Euler(0, 90, 0)), 0.f, 0.5f);
}

TEST_F(IkTest, TheHeadLooksAtATargetWithinItsCone) {
  const Vector3 head = At(HumanBone::Head);
  struct Case {
    Vector3 target;
    float expectFromTarget;  // degrees between the face and the target direction
  } cases[] = {{head + Vector3{1, 0.3f, 1}, 1.f}, {head + Vector3{0, -0.5f, 2}, 1.f}};
  for (const Case& c : cases) {
    reacher->look = true;
    reacher->lookAt = c.target;
    Run(1);
    const Vector3 face = Bone(HumanBone::Head)->forward();
    // Measured from where the head is now, since turning the body's upper bones may have moved it
    // from its rest position.
    EXPECT_LT(Vec3::Angle(face, c.target - At(HumanBone::Head)), c.expectFromTarget);
  }
  // Behind the figure: the head turns only as far as the cone allows.
  reacher->lookAt = head + Vector3{0.2f, 0, -2};
  Run(1);
  // The figure faces +z, so the world's forward is also its own. The target lies about 174 degrees
  // from there, and the head must stop at lookAtCone.
  const float fromForward = Vec3::Angle(Bone(HumanBone::Head)->forward(), Vec3::forward);
  EXPECT_NEAR(fromForward, animator->lookAtCone, 1.5f);
}
}  // namespace
