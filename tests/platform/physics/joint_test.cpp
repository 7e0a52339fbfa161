// Joints and ragdolls on the real Bullet world: limits hold, joints follow their bodies through
// a change of kind, a ragdoll falls, rests and is restored.
#include "platform/physics/joint.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/physics/ragdoll.h"
#include "tests/platform/physics/physics_fixture.h"

namespace {
// Steps jointed bodies in a real physics world, 0.01 s a frame, and compares joint angles, anchor
// positions and speeds with what the limits allow. The hanging capsule has its origin at its upper
// end, so a joint anchored at Vec3::zero holds that end and a drifting transform position means a
// stretched joint. Tests start motion with a velocity or an impulse, step, then measure on every
// step or once things have settled. The ragdoll tests share this base and hand a chain of bones to
// the builder, which makes the bodies and joints.
class JointTest : public PhysicsTest {
 protected:
  // A capsule 0.5 long hanging straight down from `top`.
  GameObject* Hanging(const std::string& name, const Vector3& top, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(top);
    auto* c = go->AddComponent<CapsuleCollider>();
    c->SetDirection(1);
    c->SetHeight(0.5f);
    c->SetRadius(0.05f);
    // Half the height down: with `top` at y = 2 the capsule spans 2 to 1.5, so another placed at
    // 1.5 starts where this one ends.
    c->SetCenter({0, -0.25f, 0});
    go->AddComponent<Rigidbody>()->SetMass(2.f);
    return go;
  }
};

TEST_F(JointTest, AHingeTurnsOnlyAboutItsAxisAndStopsAtEitherLimit) {
  struct Case {
    float spin;  // rad/s about the axis
    // Unequal on the two sides (45 and -30), so swapped limits or a flipped angle sign would fail.
    float limit;
  } cases[] = {{30.f, 45.f}, {-30.f, -30.f}};
  for (const Case& c : cases) {
    GameObject* arm = Hanging("Arm", {0, 2, 0});
    // With no connected body the arm hangs from a fixed point in the world.
    auto* hinge = arm->AddComponent<HingeJoint>(nullptr, Vec3::zero, Vec3::forward, Vec3::up);
    hinge->minLimit = -30.f;
    hinge->maxLimit = 45.f;
    arm->GetComponent<Rigidbody>()->SetAngularVelocity({0.3f, 0.2f, c.spin});
    // Extremes are kept because the arm swings back from the limit; its final angle would say
    // little.
    float lowest = 0.f, highest = 0.f;
    for (int i = 0; i < 150; ++i) {
      Step();
      lowest = std::min(lowest, hinge->Angle());
      highest = std::max(highest, hinge->Angle());
      ASSERT_TRUE(hinge->WithinLimits(3.f)) << "step " << i << " angle " << hinge->Angle();
    }
    EXPECT_NEAR(c.spin > 0 ? highest : lowest, c.limit, 3.f);
    // The anchor stays put.
    EXPECT_LT(Vec3::Distance(arm->transform()->position(), {0, 2, 0}), 0.01f);
    DestroyImmediate(arm);
  }
}

TEST_F(JointTest, ACharacterJointHoldsItsSwingAndTwist) {
  GameObject* top = Hanging("Upper", {0, 2, 0});
  // A kinematic upper body keeps the anchor at (0, 1.5, 0) whatever the lower one does.
  top->GetComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject* low = Hanging("Lower", {0, 1.5f, 0}, top->transform());
  auto* joint = low->AddComponent<CharacterJoint>(top->GetComponent<Rigidbody>(), Vec3::zero,
                                                  Vec3::down, Vec3::forward);
  joint->swing1Limit = joint->swing2Limit = 40.f;
  joint->twistLimit = 15.f;
  Rigidbody* rb = low->GetComponent<Rigidbody>();
  // The capsule hangs along y, so the 9 feeds the twist while 6 and -7 feed the swing.
  rb->SetAngularVelocity({6.f, 9.f, -7.f});
  float swing = 0.f, twist = 0.f;
  for (int i = 0; i < 200; ++i) {
    Step();
    swing = std::max(swing, joint->SwingAngle());
    twist = std::max(twist, std::abs(joint->TwistAngle()));
    ASSERT_TRUE(joint->WithinLimits(4.f)) << "step " << i;
  }
  // Together with the 4 degrees of slack above, this brackets the peak swing between 30 and 44; a
  // joint that never moved would fail here.
  EXPECT_GT(swing, 30.f);  // it was pushed into the limit
  EXPECT_GT(twist, 8.f);
  EXPECT_LT(Vec3::Distance(low->transform()->position(), {0, 1.5f, 0}), 0.01f);
}

TEST_F(JointTest, AJointFollowsItsBodiesThroughAChangeOfKindAndADisable) {
  GameObject* top = Hanging("Upper", {0, 2, 0});
  top->GetComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject* low = Hanging("Lower", {0, 1.5f, 0}, top->transform());
  low->AddComponent<HingeJoint>(top->GetComponent<Rigidbody>(), Vec3::zero, Vec3::forward,
                                Vec3::up);
  Rigidbody* rb = low->GetComponent<Rigidbody>();
  auto anchorGap = [&] { return Vec3::Distance(low->transform()->position(), {0, 1.5f, 0}); };
  // Repeated, since a constraint lost or left stale by one switch may only show after the next.
  for (int round = 0; round < 3; ++round) {
    rb->SetIsKinematic(true);
    Step(5);
    rb->SetIsKinematic(false);
    // Set once the body is dynamic again. Unconstrained, 4 m/s over the 60 steps (0.6 s) would
    // carry it about 2.4 m, far beyond the 0.01 allowed.
    rb->SetVelocity({4.f, 0, 0});
    Step(60);
    EXPECT_LT(anchorGap(), 0.01f) << round;
  }
  rb->SetEnabled(false);  // the constraint goes with the body
  Step(5);
  rb->SetEnabled(true);
  rb->SetVelocity({3.f, 0, 0});
  Step(60);
  EXPECT_LT(anchorGap(), 0.01f);
  // The connected body gone: the joint holds nothing (the lower body just falls).
  DestroyImmediate(top->GetComponent<Rigidbody>());
  Step(60);
  // Free fall for 0.6 s is about 1.8 m, which takes the body from 1.5 to well under 1.
  EXPECT_LT(low->transform()->position().y, 1.f);
  // The joint component still counts in the world although it no longer holds anything.
  EXPECT_EQ(world.jointCount(), 1u);
}

// A three-bone chain (a trunk and a two-bone leg) built by the ragdoll builder.
class RagdollTest : public JointTest {
 protected:
  Ragdoll* Chain(GameObject*& root) {
    root = GameObject::Create("Figure");
    GameObject* trunk = GameObject::Create("Trunk", root->transform());
    trunk->transform()->SetPosition({0, 1.2f, 0});
    GameObject* thigh = GameObject::Create("Thigh", trunk->transform());
    thigh->transform()->SetPosition({0, 0.9f, 0});
    GameObject* shin = GameObject::Create("Shin", thigh->transform());
    shin->transform()->SetPosition({0, 0.5f, 0});
    RagdollBone t;
    t.bone = trunk->transform();
    t.shape = RagdollBone::Shape::Box;
    t.size = {0.3f, 0.4f, 0.2f};
    t.mass = 6.f;
    RagdollBone th;
    th.bone = thigh->transform();
    // Parents are indexes into the list given to Build: 0 is the trunk, 1 the thigh. A parent must
    // stand before its child.
    th.parent = 0;
    th.center = {0, -0.2f, 0};
    th.height = 0.4f;
    th.radius = 0.06f;
    th.mass = 3.f;
    th.axis = Vec3::down;
    th.swingAxis = Vec3::forward;
    // Copies the thigh's capsule, 0.4 long and hung from its origin: the thigh spans 0.9 to 0.5
    // and the shin goes on from 0.5 to 0.1.
    RagdollBone sh = th;
    sh.bone = shin->transform();
    sh.parent = 1;
    sh.joint = RagdollBone::JointKind::Hinge;
    sh.axis = Vec3::right;
    sh.swingAxis = Vec3::up;
    sh.mass = 2.f;
    return Ragdoll::Build(*root, {t, th, sh});
  }
};

TEST_F(JointTest, BodiesOfOneCollisionGroupPassThroughEachOther) {
  struct Case {
    int a, b;
    // Two bodies in group 0 still collide, so 0 acts as no group.
    bool pass;
  } cases[] = {{3, 3, true}, {3, 4, false}, {0, 0, false}};
  for (const Case& c : cases) {
    GameObject* low = Ball("Low", {0, 1, 0}, 0.3f);
    GameObject* high = Ball("High", {0, 1.4f, 0}, 0.3f);  // overlapping by 0.2
    low->GetComponent<Rigidbody>()->SetUseGravity(false);
    high->GetComponent<Rigidbody>()->SetUseGravity(false);
    low->GetComponent<Rigidbody>()->SetCollisionGroup(c.a);
    high->GetComponent<Rigidbody>()->SetCollisionGroup(c.b);
    Step(20);
    const float gap = high->transform()->position().y - low->transform()->position().y;
    // Without gravity only contact can change the gap. It stays at 0.4 when they pass, and is
    // pushed towards 0.6, the sum of the radii, when they collide.
    EXPECT_EQ(gap < 0.45f, c.pass) << c.a << " " << c.b << " gap " << gap;
    DestroyImmediate(low);
    DestroyImmediate(high);
  }
}

TEST_F(JointTest, ABodyDriftingUnderItsSleepThresholdFallsAsleepAndStops) {
  struct Case {
    float threshold;  // 0.005: asleep under 0.1 m/s; 0.05: under 0.32 m/s
    bool sleeps;
  } cases[] = {{0.005f, false}, {0.05f, true}};
  for (const Case& c : cases) {
    GameObject* b = Ball("Drifter", {0, 5, 0}, 0.2f);
    Rigidbody* rb = b->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0.f);
    rb->SetSleepThreshold(c.threshold);
    // Between the two sleep speeds: half of 0.2 squared is 0.02, above 0.005 but below 0.05.
    rb->SetVelocity({0.2f, 0, 0});
    Step(300);
    EXPECT_EQ(rb->IsSleeping(), c.sleeps) << c.threshold;
    EXPECT_EQ(Vec3::Magnitude(rb->velocity()) < 0.01f, c.sleeps) << c.threshold;
    DestroyImmediate(b);
  }
}

TEST_F(RagdollTest, TheBuilderRefusesBonesOutOfOrder) {
  GameObject* root = GameObject::Create("Figure");
  GameObject* a = GameObject::Create("A", root->transform());
  GameObject* stranger = GameObject::Create("Stranger");
  RagdollBone first;
  first.bone = a->transform();
  RagdollBone second = first;
  second.parent = 1;  // itself
  EXPECT_THROW(Ragdoll::Build(*root, {first, second}), std::invalid_argument);
  // A bone that is not under the given root is refused as well.
  RagdollBone outside;
  outside.bone = stranger->transform();
  EXPECT_THROW(Ragdoll::Build(*root, {outside}), std::invalid_argument);
}

TEST_F(RagdollTest, KinematicItFollowsTheBonesSimulatedItFallsRestsAndIsRestored) {
  Ground();
  GameObject* root = nullptr;
  Ragdoll* ragdoll = Chain(root);
  ASSERT_EQ(ragdoll->bodies().size(), 3u);
  ASSERT_EQ(ragdoll->joints().size(), 2u);
  // Long enough to tell: a falling body would drop over 0.4 m in these 30 steps.
  Step(30);
  // Kinematic: nothing falls; moving the figure moves the bodies.
  root->transform()->SetPosition({1, 0, 0});
  Step(2);
  EXPECT_NEAR(ragdoll->bodies()[2]->position().x, 1.f, 1e-4f);
  EXPECT_NEAR(ragdoll->bodies()[2]->position().y, 0.5f, 1e-4f);
  const Vector3 before = ragdoll->bodies()[1]->position();
  ragdoll->SetSimulated(true);
  Step(1);
  // One step of gravity moves a body about 0.001 m, so 0.005 allows that but not a snap to another
  // pose.
  EXPECT_LT(Vec3::Distance(ragdoll->bodies()[1]->position(), before), 0.005f);  // no jump
  ragdoll->bodies()[0]->AddForce({40, 0, 0}, ForceMode::Impulse);
  Step(300);
  for (Rigidbody* rb : ragdoll->bodies()) {
    EXPECT_LT(Vec3::Magnitude(rb->velocity()), 0.05f);
    EXPECT_GT(rb->position().y, 0.03f);  // on the ground, not through it
    EXPECT_LT(rb->position().y, 0.4f);   // lying down
  }
  for (Joint* j : ragdoll->joints()) EXPECT_TRUE(j->WithinLimits(5.f)) << j->gameObject()->name;
  // Kinematic first, so that the next step does not carry the restored bones off again.
  ragdoll->SetSimulated(false);
  ragdoll->RestorePose();
  Step(1);
  // The built pose shifted by the figure's move to x = 1: the pose is restored relative to the
  // root, not to where it was built.
  const Vector3 rest[3] = {{1, 1.2f, 0}, {1, 0.9f, 0}, {1, 0.5f, 0}};
  for (int i = 0; i < 3; ++i) {
    Rigidbody* rb = ragdoll->bodies()[static_cast<size_t>(i)];
    EXPECT_LT(Vec3::Distance(rb->transform()->position(), rest[i]), 0.001f) << i;
    EXPECT_LT(Quat::Angle(rb->transform()->rotation(), Quat::identity), 0.1f) << i;
  }
}
}  // namespace
