// Feet and knees (ring, decay, kick vector), shins, the stepping joystick, and the small body
// behaviours, on real Bullet physics.
#include <gtest/gtest.h>

#include "bodies/attack_angle_source.h"
#include "bodies/foot_script.h"
#include "bodies/head_for_vico_vr_less_mode.h"
#include "bodies/joy_stick.h"
#include "bodies/jumping_script.h"
#include "bodies/move_collider_script.h"
#include "bodies/shin_script.h"
#include "calibration/t_pose_calibration.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "tests/support/synthetic_skeleton.h"

namespace {

using nuitrack::JointType;

// Drives the foot, knee, shin, joystick, collider, head and jumping behaviours through real engine
// frames with a Bullet world attached. Each fixture builds its objects first and then steps the
// engine, so components meet their settings on their first frame. Foot tests feed a synthetic
// skeleton to the tracker and read back the velocity vector. The shin and joystick tests place
// knee and feet transforms by hand. JoyStick, the user tracker and the calibration keep static
// state across tests, so the base fixture resets it before each one.
class Physical : public testing::Test {
 protected:
  void SetUp() override {
    TPoseCalibration::ResetClassState();
    CurrentUserTracker::ResetState();
    JoyStick::center = Vec3::zero;
    JoyStick::CalibrationDone = false;
    engine.AddSystem(&world);
    // The fixed step is as long as the frame in Step(), so the tests can reason in steps of 1 cm
    // of motion or one halving of speed.
    engine.time().fixedDeltaTime = 0.01f;
    GameLog::Get().SetMuted(true);
    GameLog::Get().StartCapture();
  }
  void TearDown() override {
    GameLog::Get().StopCapture();
    // The world is declared after the engine and so is destroyed before it. Without this call the
    // engine would still hold a pointer to a dead world.
    engine.RemoveSystem(&world);
    CurrentUserTracker::ResetState();
    JoyStick::CalibrationDone = false;
  }
  void Step() { engine.Frame(0.01); }
  Engine engine;
  PhysicsWorld world;
};

class Feet : public Physical {
 protected:
  // The fields are set after AddComponent but before the caller's first Step, so the component's
  // first frame already sees its leg, its role and its ring length.
  FootScript* MakeFoot(const char* name, bool right, bool knee, int frames) {
    GameObject* go = GameObject::Create(name);
    auto* f = go->AddComponent<FootScript>();
    f->isRightLeg = right;
    f->isKnee = knee;
    f->NumberOfFrames = frames;
    return f;
  }
  // Moves the right ankle to z (millimetres) and tracks the skeleton.
  void RightAnkleAt(float z, float kneeConfidence = 0.9f) {
    synthetic::SetJoint(skeleton, JointType::RightAnkle, {-100, -780, z});
    // The knee stays at 2.5 m while the ankle moves. Only its confidence varies, which lets a test
    // switch the foot's updates off without touching the ankle.
    synthetic::SetJoint(skeleton, JointType::RightKnee, {-100, -380, 2500}, kneeConfidence);
    synthetic::Track(skeleton);
  }
  nuitrack::Skeleton skeleton = synthetic::TPose();
};

// The speed comes from the span between the newest and oldest samples of the ring. With one slot
// these are the same sample, so even 2 cm per step gives exactly zero.
TEST_F(Feet, OneFrameRingGivesZeroSpeed) {
  FootScript* foot = MakeFoot("rightFoot", true, false, 1);
  for (int i = 0; i < 30; ++i) {
    RightAnkleAt(2500 - 20.f * i);  // a fast kick towards the sensor
    Step();
  }
  EXPECT_EQ(foot->instantVelocityVector, Vec3::zero);
  EXPECT_EQ(foot->MoveSpeed(), 0.f);
}

TEST_F(Feet, SteadyMotionSettlesAtTwiceTheRingSpanOppositeTheMotion) {
  FootScript* foot = MakeFoot("rightFoot", true, false, 3);
  // Each step halves the old value and adds the 2 cm span: 0.02, 0.03, 0.035 and so on towards
  // 0.04. The gap halves every step, so 60 steps bring it far below the tolerance.
  for (int i = 0; i < 60; ++i) {
    RightAnkleAt(2500 - 10.f * i);  // 1 cm per step towards the sensor
    Step();
  }
  // Ring span: 2 steps = 2 cm; accumulated with factor 0.5: 4 cm, pointing away from the sensor.
  EXPECT_NEAR(foot->MoveSpeed(), 0.04f, 1e-4f);
  EXPECT_GT(foot->instantVelocityVector.z, 0.f);
  EXPECT_LT((-foot->MoveVector()).z, 0.f);  // the kick direction points at the goal (-z)
}

TEST_F(Feet, AStillFootDecaysByTheFactorPerStep) {
  FootScript* foot = MakeFoot("rightFoot", true, false, 2);
  // The last ankle position in this loop is 2310 mm, so the move to 2300 below is one more
  // ordinary step. With a two-slot ring the vector settles near 0.01 / (1 - 0.5) = 0.02.
  for (int i = 0; i < 20; ++i) {
    RightAnkleAt(2500 - 10.f * i);
    Step();
  }
  RightAnkleAt(2300);
  Step();  // the ring still holds one moving sample
  Step();  // now only the still position: pure decay from here
  // One decay step has already passed, so s0 is about 0.01 and the next two steps should leave
  // about 0.005 and 0.0025.
  const float s0 = Vec3::Magnitude(foot->instantVelocityVector);
  ASSERT_GT(s0, 0.f);
  Step();
  EXPECT_NEAR(Vec3::Magnitude(foot->instantVelocityVector), s0 * 0.5f, 1e-6f);
  Step();
  EXPECT_NEAR(Vec3::Magnitude(foot->instantVelocityVector), s0 * 0.25f, 1e-6f);
}

// The ankle goes on moving at the same pace, so a frozen vector can only come from the knee's
// confidence. The ring index must stand still too, or skipped frames would shift the samples used
// once tracking is good again.
TEST_F(Feet, ALowConfidenceKneeSuppressesTheFootsUpdate) {
  FootScript* foot = MakeFoot("rightFoot", true, false, 3);
  for (int i = 0; i < 10; ++i) {
    RightAnkleAt(2500 - 10.f * i);
    Step();
  }
  const Vector3 v = foot->instantVelocityVector;
  const int index = foot->index;
  for (int i = 10; i < 20; ++i) {
    RightAnkleAt(2500 - 10.f * i, 0.4f);
    Step();
  }
  EXPECT_EQ(foot->instantVelocityVector, v);
  EXPECT_EQ(foot->index, index);
  synthetic::Untrack();  // no user: nothing changes either
  Step();
  EXPECT_EQ(foot->instantVelocityVector, v);
}

// MoveSpeed logs the same line as FootSpeed, so one call of each makes two. The count is exact, so
// the Step before them must not add a line.
TEST_F(Feet, FootSpeedLogsOneLinePerCall) {
  FootScript* foot = MakeFoot("leftFoot", false, false, 1);
  Step();
  foot->FootSpeed();
  foot->MoveSpeed();
  EXPECT_EQ(GameLog::Get().CountCaptured("speed foot 0"), 2);
}

// Stands in for the object that supplies the attack angle. It is a Behaviour so that it can be
// attached to a GameObject, and its yaw of 90 degrees turns +z into +x.
class FixedAngle : public Behaviour, public AttackAngleSource {
 public:
  Quaternion Angle() override { return Quat::Euler(0, 90, 0); }
};

TEST_F(Feet, MoveVectorIsTurnedByTheAttackAngle) {
  FootScript* foot = MakeFoot("rightFoot", true, false, 1);
  Step();
  // Written straight into the field with no Step afterwards, because another update would change
  // the vector before MoveVector reads it.
  foot->instantVelocityVector = {0, 0, 1};
  EXPECT_EQ(foot->MoveVector(), (Vector3{0, 0, 1}));
  // The source appears after the foot's first frame and after a call that found none. MoveVector
  // must still pick it up, so the absence of a source may not be settled at start.
  GameObject::Create("Attack")->AddComponent<FixedAngle>();
  EXPECT_LT(Vec3::Distance(foot->MoveVector(), {1, 0, 0}), 1e-5f);
}

TEST_F(Feet, FeetPublishThemselvesAndFollowThePivotLowered) {
  GameObject* pivot = GameObject::Create("Pivot");
  pivot->transform()->SetPosition({0.3f, 0.2f, 2.f});
  // The knee belongs to the same leg and runs in the same frame. It must leave JoyStick::rightFoot
  // alone, or the joystick would follow the knee.
  FootScript* knee = MakeFoot("rightKnee", true, true, 1);
  FootScript* foot = MakeFoot("rightFoot", true, false, 1);
  foot->footPivot = pivot->transform();
  JoyStick::rightFoot = nullptr;
  Step();
  EXPECT_EQ(JoyStick::rightFoot.get(), foot->transform());
  EXPECT_NE(JoyStick::rightFoot.get(), knee->transform());
  // The foot takes the pivot's x and z and sits 0.1 below its height: 0.2 - 0.1 = 0.1.
  EXPECT_LT(Vec3::Distance(foot->transform()->position(), {0.3f, 0.1f, 2.f}), 1e-5f);
  pivot->transform()->SetPosition({0.5f, 0.2f, 1.f});
  Step();
  EXPECT_LT(Vec3::Distance(foot->transform()->position(), {0.5f, 0.1f, 1.f}), 1e-5f);
}

TEST_F(Feet, TrackingEnablesTheCollider) {
  FootScript* foot = MakeFoot("rightFoot", true, false, 1);
  auto* col = foot->gameObject()->AddComponent<SphereCollider>();
  Step();
  // Switched off by hand after the first frame, so that a later enabled state can only come from
  // the tracking update.
  col->SetEnabled(false);
  Step();
  EXPECT_FALSE(col->enabled());  // no user: left as it is
  RightAnkleAt(2500);
  Step();
  EXPECT_TRUE(col->enabled());
}

// --- ShinScript --------------------------------------------------------------------------------

class Shin : public Physical {
 protected:
  void SetUp() override {
    Physical::SetUp();
    knee = GameObject::Create("rightKnee");
    foot = GameObject::Create("rightFoot");
    knee->transform()->SetPosition({0, 0.5f, 2.5f});
    foot->transform()->SetPosition({0, 0.1f, 2.2f});
    GameObject* shinObject = GameObject::Create("Shin");
    shinObject->AddComponent<Rigidbody>()->SetIsKinematic(true);
    // The capsule hangs on a child, so the script can stretch or hide it while its own object
    // keeps scale and stays active.
    segment = GameObject::Create("Segment", shinObject->transform());
    auto* c = segment->AddComponent<CapsuleCollider>();
    c->SetDirection(1);
    c->SetHeight(1);
    shin = shinObject->AddComponent<ShinScript>();
    shin->Knee = knee;
    shin->Foot = foot;
  }
  GameObject *knee = nullptr, *foot = nullptr, *segment = nullptr;
  ShinScript* shin = nullptr;
};

TEST_F(Shin, SpansKneeToFootCentredWithLocalYAlongTheLeg) {
  Step();
  Step();
  // Knee minus foot is (0, 0.4, 0.3), which is 0.5 long. The capsule is 1 high along y, so its y
  // scale equals the leg's length.
  EXPECT_NEAR(segment->transform()->localScale().y, 0.5f, 1e-5f);
  const Vector3 middle{0, 0.3f, 2.35f};
  EXPECT_LT(Vec3::Distance(shin->transform()->position(), middle), 1e-4f);
  const Vector3 up = shin->transform()->up();
  EXPECT_LT(Vec3::Distance(up, Vec3::Normalized({0, 0.4f, 0.3f})), 1e-3f);
  // The segment's ends are the knee and the foot.
  EXPECT_LT(Vec3::Distance(segment->transform()->TransformPoint({0, 0.5f, 0}),
                           knee->transform()->position()),
            1e-3f);
  EXPECT_LT(Vec3::Distance(segment->transform()->TransformPoint({0, -0.5f, 0}),
                           foot->transform()->position()),
            1e-3f);
}

TEST_F(Shin, CoincidingEndsHideTheSegment) {
  Step();
  // The ends are 5 mm apart, too close to give a usable direction for the leg.
  foot->transform()->SetPosition(knee->transform()->position() + Vector3{0.005f, 0, 0});
  Step();
  EXPECT_FALSE(segment->activeSelf());
  foot->transform()->SetPosition({0, 0.1f, 2.2f});
  Step();
  // The script sits on the parent, which stays active, so it still runs and can show the segment
  // again.
  EXPECT_TRUE(segment->activeSelf());
}

// --- JoyStick ----------------------------------------------------------------------------------

class Stick : public Physical {
 protected:
  void SetUp() override {
    Physical::SetUp();
    left = GameObject::Create("leftFoot")->transform();
    right = GameObject::Create("rightFoot")->transform();
    // No FootScript runs here to publish the feet, so the fixture fills the static slots itself.
    JoyStick::leftFoot = left;
    JoyStick::rightFoot = right;
    stick = GameObject::Create("JoyStick");
    stick->transform()->SetLocalScale({1, 1, 1});  // range 0.5
    stick->AddComponent<JoyStick>()->speed = 0.1f;
  }
  Transform *left = nullptr, *right = nullptr;
  GameObject* stick = nullptr;
};

TEST_F(Stick, UnarmedNeverMoves) {
  // Two metres is far outside the 0.5 range, so only the missing calibration flag keeps the centre
  // still.
  right->SetPosition({2, 0, 0});
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(JoyStick::JoyStickCenter(), Vec3::zero);
}

TEST_F(Stick, ArmedFollowsTheFeetOutsideTheCircle) {
  // The call arms the joystick. The point passed in does not become the centre, which stays at
  // zero.
  JoyStick::SetJoyStickCenter({5, 5, 5});
  EXPECT_EQ(JoyStick::JoyStickCenter(), Vec3::zero);
  EXPECT_TRUE(JoyStick::CalibrationDone);
  Step();
  EXPECT_EQ(JoyStick::JoyStickCenter(), Vec3::zero);  // both inside
  right->SetPosition({2, 0, 0});
  Step();
  // Only the right foot is outside, so the centre moves towards it by speed, 0.1 per step, and not
  // all the way.
  EXPECT_LT(Vec3::Distance(JoyStick::JoyStickCenter(), {0.1f, 0, 0}), 1e-5f);
  EXPECT_LT(Vec3::Distance(stick->transform()->position(), {0.1f, 0, 0}), 1e-5f);
  left->SetPosition({0.1f, 0, 2});  // both outside: their mean direction
  Step();
  // Offsets are taken from the moved centre: (1.9, 0, 0) and (0, 0, 2). Their mean (0.95, 0, 1)
  // normalises to about (0.689, 0, 0.725), so the centre ends near (0.169, 0, 0.073).
  const Vector3 d = Vec3::Normalized(
      ((Vector3{2, 0, 0} - Vector3{0.1f, 0, 0}) + (Vector3{0.1f, 0, 2} - Vector3{0.1f, 0, 0})) *
      0.5f);
  EXPECT_LT(Vec3::Distance(JoyStick::JoyStickCenter(), Vector3{0.1f, 0, 0} + d * 0.1f), 1e-5f);
}

// --- small behaviours --------------------------------------------------------------------------

TEST_F(Physical, ColliderFollowsItsPivot) {
  GameObject* pivot = GameObject::Create("Pivot");
  pivot->transform()->SetPositionAndRotation({1, 2, 3}, Quat::Euler(0, 90, 0));
  GameObject* go = GameObject::Create("Follower");
  go->AddComponent<SphereCollider>();
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  go->AddComponent<moveColliderScript>()->pivot = pivot->transform();
  Step();
  Step();
  EXPECT_LT(Vec3::Distance(go->transform()->position(), {1, 2, 3}), 1e-4f);
  EXPECT_LT(Quat::Angle(go->transform()->rotation(), Quat::Euler(0, 90, 0)), 0.1f);
}

TEST_F(Physical, SensorlessHeadFollowsTheCameraOrStaysAtTheOrigin) {
  GameObject* go = GameObject::Create("HeadNoSensor");
  go->AddComponent<SphereCollider>();
  go->AddComponent<Rigidbody>()->SetIsKinematic(true);
  auto* head = go->AddComponent<HeadForVicoVRLessMode>();
  head->offset = 0.2f;
  // Starts away from the origin, so reaching zero without a camera shows that the head is actively
  // put there.
  go->transform()->SetPosition({4, 4, 4});
  Step();
  Step();
  EXPECT_LT(Vec3::Magnitude(go->transform()->position()), 1e-4f);
  GameObject* cam = GameObject::Create("Camera");
  cam->transform()->SetPositionAndRotation({0, 1.6f, 2}, Quat::Euler(0, 180, 0));
  head->Camera = cam->transform();
  Step();
  Step();
  // The camera looks along -z, so the offset of 0.2 forward takes z from 2 to 1.8, and the height
  // gains 0.15 over 1.6.
  EXPECT_LT(Vec3::Distance(go->transform()->position(), {0, 1.75f, 1.8f}), 1e-4f);
}

TEST_F(Physical, JumpingThrowsTheRagdollAtTheTarget) {
  auto body = [](const char* name, Vector3 p) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(p);
    go->AddComponent<SphereCollider>();
    auto* rb = go->AddComponent<Rigidbody>();
    // The bodies begin kinematic, so the throw has to release them before a velocity can carry
    // them.
    rb->SetIsKinematic(true);
    return rb;
  };
  Rigidbody* l = body("L", {1, 0, 0});
  Rigidbody* r = body("R", {-1, 0, 0});
  Rigidbody* t = body("T", {0, 1, 0});
  GameObject* target = GameObject::Create("Target");
  target->transform()->SetPosition({0, 1, 5});
  auto* jump = GameObject::Create("Zombie")->AddComponent<JumpingScript>();
  jump->left = l;
  jump->right = r;
  jump->torso = t;
  jump->targetPoint = target->transform();
  jump->ragdollParts = {l, r, t};
  // A frame of 1 ms is shorter than the 10 ms fixed step. A physics step here would let gravity
  // change the velocities beyond the tolerance below.
  engine.Frame(0.001);  // start, no physics step yet
  for (Rigidbody* rb : {l, r, t}) EXPECT_FALSE(rb->isKinematic());
  // Each body gets six times its own vector to the target, so parts further away fly faster. L at
  // (1, 0, 0) has (-1, 1, 5) to go, T at (0, 1, 0) has (0, 0, 5).
  EXPECT_LT(Vec3::Distance(l->velocity(), 6.f * Vector3{-1, 1, 5}), 1e-4f);
  EXPECT_LT(Vec3::Distance(t->velocity(), 6.f * Vector3{0, 0, 5}), 1e-4f);
  jump->RagdollStatic(true);
  EXPECT_TRUE(r->isKinematic());
}

}  // namespace
