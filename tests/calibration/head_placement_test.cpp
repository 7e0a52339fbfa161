// The head rig and marker body on the skeleton, the gaze yaw correction, the camera-joint
// check and the sensor-frame transform.
#include <gtest/gtest.h>

#include <cmath>

#include "bodies/foot_script.h"
#include "bodies/joy_stick.h"
#include "bodies/shin_script.h"
#include "calibration/ball_spawner.h"
#include "calibration/camera_joint_rotation.h"
#include "calibration/gear_vr_calibration.h"
#include "calibration/head_rotation_setter.h"
#include "calibration/head_skeleton_mover.h"
#include "calibration/t_pose_calibration.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/sensor/sim_runtime.h"
#include "tests/support/synthetic_skeleton.h"

namespace {

using nuitrack::JointType;

// Heading in degrees, from -180 to 180: 0 along +z and 90 along +x. The height of the vector is
// ignored, so a gaze with some pitch still has a yaw.
float Yaw(const Vector3& forward) { return std::atan2(forward.x, forward.z) * Mathf::Rad2Deg; }

// Takes the short way round the circle, so an expected 190 matches a measured -170.
float YawDifference(float a, float b) { return std::fabs(Mathf::DeltaAngle(a, b)); }

// --- HeadRotationSetter ------------------------------------------------------------------------

class GazeCorrection : public testing::Test {
 protected:
  // The camera's local rotation plays the headset's own tracking, and the correction node between
  // rig and camera is what the setter may turn. The closing frame runs Start, so the setter is
  // subscribed before a test raises onSuccess by hand.
  void SetUp() override {
    TPoseCalibration::ResetClassState();
    calib = GameObject::Create("Calibration")->AddComponent<TPoseCalibration>();
    GameObject* basis = GameObject::Create("HeadRig");
    GameObject* correction = GameObject::Create("YAxisCorrection", basis->transform());
    GameObject* camera = GameObject::Create("Camera", correction->transform());
    setter = basis->AddComponent<HeadRotationSetter>();
    setter->headBasisTransform = basis->transform();
    setter->yAxisCorrectionTransform = correction->transform();
    setter->gazeDirectionTransform = camera->transform();
    cam = camera->transform();
    engine.Frame(0.02);
  }
  Engine engine;
  TPoseCalibration* calib = nullptr;
  HeadRotationSetter* setter = nullptr;
  Transform* cam = nullptr;
};

// First success: the target is 10 + 180 = 190 and the headset reads 30, so the correction becomes
// 160. Then the headset reads 80, the gaze is 80 + 160 = 240 and the target is -25 + 180 = 155, so
// the correction has to drop by 85 to 75. Adding to the old correction without measuring the gaze
// again would miss this.
TEST_F(GazeCorrection, EachSuccessTurnsTheGazeToTheCalibratedYawPlusAHalfTurn) {
  ASSERT_EQ(calib->onSuccess.Count(), 1);
  cam->SetLocalRotation(Quat::Euler(0, 30, 0));  // the headset's own yaw at the first success
  calib->onSuccess.Raise(Quat::Euler(0, 10, 0));
  EXPECT_LT(YawDifference(Yaw(cam->forward()), 190.f), 0.01f);

  cam->SetLocalRotation(Quat::Euler(0, 80, 0));  // the headset drifted before the second one
  calib->onSuccess.Raise(Quat::Euler(0, -25, 0));
  EXPECT_LT(YawDifference(Yaw(cam->forward()), 155.f), 0.01f);
}

TEST_F(GazeCorrection, TwoSuccessesInARowEachAddAHalfTurn) {
  // Gaze straight, calibrated yaw 0: the first success turns by 180, the second measures the
  // turned gaze (180) and turns back by it before adding its own half turn.
  calib->onSuccess.Raise(Quat::identity);
  const Quaternion first = setter->yAxisCorrectionTransform->localRotation();
  EXPECT_LT(Quat::Angle(first, Quat::Euler(0, 180, 0)), 0.01f);
  calib->onSuccess.Raise(Quat::identity);
  EXPECT_LT(YawDifference(Yaw(cam->forward()), 180.f), 0.01f);
}

// Only the component is destroyed while the calibration lives on; a subscription left behind would
// call into a dead object at the next success.
TEST_F(GazeCorrection, UnsubscribesAtDestruction) {
  Destroy(setter);
  engine.Frame(0.02);
  EXPECT_EQ(calib->onSuccess.Count(), 0);
}

// --- CameraJointRotation ------------------------------------------------------------------------

class CameraJoint : public testing::Test {
 protected:
  // The simulated runtime records recentre requests and the log capture holds the version message,
  // the two effects checked here. No frame runs yet, because each test decides whether a skeleton
  // is there when Start runs.
  void SetUp() override {
    TPoseCalibration::ResetClassState();
    CurrentUserTracker::ResetState();
    sim = std::make_shared<nuitrack::SimulatedRuntime>();
    nuitrack::Nuitrack::SetRuntime(sim);
    GameLog::Get().SetMuted(true);
    GameLog::Get().StartCapture();
    calib = GameObject::Create("Calibration")->AddComponent<TPoseCalibration>();
  }
  void TearDown() override {
    GameLog::Get().StopCapture();
    nuitrack::Nuitrack::SetRuntime(nullptr);
    CurrentUserTracker::ResetState();
  }
  // Fills the second column (entries 1, 4 and 7 of the row-by-row matrix) of joint 0 and zeroes
  // the rest. The length of this column is what tells a runtime with a camera joint from one
  // without.
  nuitrack::Skeleton WithCameraColumn(Vector3 column) {
    auto s = synthetic::TPose();
    auto& m = s.Joints[0].Orient.Matrix;
    m = {0, column.x, 0, 0, column.y, 0, 0, column.z, 0};
    return s;
  }
  Engine engine;
  std::shared_ptr<nuitrack::SimulatedRuntime> sim;
  TPoseCalibration* calib = nullptr;
};

// A yaw of -10 degrees reads back as 350 from the engine's Euler angles, so the runtime receives
// about 6.109 rad and not -0.175.
TEST_F(CameraJoint, ACameraJointSubscribesAndRecentresWithTheAngles) {
  synthetic::Track(WithCameraColumn({0, 1, 0}));
  auto* cj = GameObject::Create("CJ")->AddComponent<CameraJointRotation>();
  engine.Frame(0.02);
  EXPECT_EQ(GameLog::Get().CountCaptured("VERSION with camera joint"), 1);
  EXPECT_TRUE(cj->cameraJointVersion);
  ASSERT_EQ(calib->onSuccess.Count(), 1);
  calib->onSuccess.Raise(Quat::Euler(0, -10, 0));
  EXPECT_EQ(sim->lastRecenter().count, 1);
  EXPECT_EQ(sim->lastRecenter().userId, 1);
  EXPECT_NEAR(sim->lastRecenter().sensorRotationAngle, 0.f, 1e-5f);
  EXPECT_NEAR(sim->lastRecenter().yAngle, 350.f * Mathf::Deg2Rad, 1e-4f);  // engine Euler, 0..360
}

// A length of 0.9 is not accepted as a unit axis. Nothing subscribes then, so a calibration
// success cannot cause a recentre.
TEST_F(CameraJoint, AShortColumnMeansNoCameraJointAndDisables) {
  synthetic::Track(WithCameraColumn({0, 0.9f, 0}));
  auto* cj = GameObject::Create("CJ")->AddComponent<CameraJointRotation>();
  engine.Frame(0.02);
  EXPECT_EQ(GameLog::Get().CountCaptured("VERSION without camera joint"), 1);
  EXPECT_FALSE(cj->enabled());
  EXPECT_EQ(calib->onSuccess.Count(), 0);
}

// The missing skeleton must not be taken for a missing camera joint. The later column (0.6, 0.8,
// 0) has length 1 without lying along an axis, so it is the length that counts. A second frame
// after the decision adds no second message.
TEST_F(CameraJoint, WithoutASkeletonAtStartTheCheckWaitsForOne) {
  auto* cj = GameObject::Create("CJ")->AddComponent<CameraJointRotation>();
  engine.Frame(0.02);
  engine.Frame(0.02);
  EXPECT_EQ(GameLog::Get().CountCaptured("VERSION", true), 0);
  EXPECT_FALSE(cj->versionChecked);
  synthetic::Track(WithCameraColumn({0.6f, 0.8f, 0}));
  engine.Frame(0.02);
  engine.Frame(0.02);
  EXPECT_EQ(GameLog::Get().CountCaptured("VERSION with camera joint"), 1);
  EXPECT_TRUE(cj->versionChecked);
}

// --- GearVrCalibration --------------------------------------------------------------------------

class CountingSpawner : public Behaviour, public BallSpawner {
 public:
  // Counts calls, so that a tap acting twice can be told from one acting once.
  int spawned = 0;
  void SpawnBall() override { ++spawned; }
};

TEST(GearVr, TurnsByInverseTiltAndHalfTurnAndSpawnsOnATap) {
  Engine engine;
  Input::Reset();
  TPoseCalibration::ResetClassState();
  // The calibration is never handed this spawner and has to find it in the scene, so it exists
  // before the first frame.
  auto* spawner = GameObject::Create("Spawner")->AddComponent<CountingSpawner>();
  GameObject* go = GameObject::Create("SensorFrame");
  go->AddComponent<GearVrCalibration>();
  engine.Frame(0.02);
  // After the reset the tilt is the identity, so its inverse adds nothing and only the half turn
  // is left.
  EXPECT_LT(Quat::Angle(go->transform()->rotation(), Quat::Euler(0, 180, 0)), 0.01f);
  EXPECT_EQ(spawner->spawned, 0);
  // One tap counts for one frame: the first frame spawns a ball and the next, with no new tap,
  // must not.
  InputFeed::Tap({10, 10});
  engine.Frame(0.02);
  EXPECT_EQ(spawner->spawned, 1);
  engine.Frame(0.02);
  EXPECT_EQ(spawner->spawned, 1);
  Input::Reset();
}

// --- HeadSkeletonMover --------------------------------------------------------------------------

Prefab KinematicBall(const char* name, float radius, bool renderer) {
  // Radius and flag are captured by value because the builder is kept in the prefab and runs after
  // this function has returned. Kinematic bodies go where the script moves them, unaffected by
  // gravity and contacts.
  return Prefab(name, [radius, renderer](GameObject& root) {
    root.AddComponent<SphereCollider>()->SetRadius(radius);
    root.AddComponent<Rigidbody>()->SetIsKinematic(true);
    if (renderer) root.AddComponent<MeshRenderer>(PrimitiveType::Sphere);
  });
}

class MarkerBody : public testing::Test {
 protected:
  // Frames and physics steps are both 0.01 s, so distances can be counted in steps. A lerpFactor
  // of 1 aims at the full distance to the target, leaving the speed limit to set the pace.
  // JoyStick::center is static and is cleared for the same reason as the tracker.
  void SetUp() override {
    TPoseCalibration::ResetClassState();
    CurrentUserTracker::ResetState();
    JoyStick::center = Vec3::zero;
    engine.AddSystem(&world);
    engine.time().fixedDeltaTime = 0.01f;
    GameObject* camera = GameObject::Create("Camera");
    cam = camera->transform();
    rig = GameObject::Create("HeadRig");
    mover = rig->AddComponent<HeadSkeletonMover>();
    mover->lerpFactor = 1.f;
    mover->camTr = cam;
    mover->jointPrefab = KinematicBall("Joint", 0.03f, true);
    mover->headJointPrefab = KinematicBall("HeadJoint", 0.1f, false);
    mover->connectionPrefab = Prefab(
        "Bar", [](GameObject& root) { root.AddComponent<MeshRenderer>(PrimitiveType::Box); });
    mover->footPrefab = Prefab("Foot", [](GameObject& root) { root.AddComponent<FootScript>(); });
    mover->shinPrefab = Prefab("Shin", [](GameObject& root) { root.AddComponent<ShinScript>(); });
  }
  void TearDown() override {
    // The world is declared after the engine and so is destroyed before it; taking it out here
    // keeps the engine from holding a pointer to a dead system.
    engine.RemoveSystem(&world);
    CurrentUserTracker::ResetState();
  }
  // at() throws for a joint without a marker, where [] would quietly insert an empty entry. The
  // markers exist only once a frame has run.
  GameObject* Marker(JointType t) { return mover->joints.at(t); }
  Vector3 MarkerPos(JointType t) { return Marker(t)->transform()->position(); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(0.01);
  }

  Engine engine;
  PhysicsWorld world;
  Transform* cam = nullptr;
  GameObject* rig = nullptr;
  HeadSkeletonMover* mover = nullptr;
};

// No user is tracked, yet the whole body is built on the first step, with its bars hidden. Knees
// use the same FootScript as feet and differ by isKnee.
TEST_F(MarkerBody, BuildsMarkersBarsAndLegs) {
  Steps(1);
  EXPECT_EQ(mover->joints.size(), 14u);
  for (const auto& bar : mover->connections) EXPECT_FALSE(bar->activeSelf());
  GameObject* hand = Marker(JointType::LeftWrist);
  EXPECT_EQ(hand->tag, "Hands");
  EXPECT_EQ(hand->GetComponent<MeshRenderer>()->material()->color(), (Color{0.75f, 0, 0, 1}));
  EXPECT_EQ(Marker(JointType::Torso)->tag, "Untagged");
  for (const char* name : {"leftFoot", "rightFoot", "leftKnee", "rightKnee"})
    ASSERT_NE(GameObject::Find(name), nullptr) << name;
  auto* rightKnee = GameObject::Find("rightKnee")->GetComponent<FootScript>();
  EXPECT_TRUE(rightKnee->isRightLeg);
  EXPECT_TRUE(rightKnee->isKnee);
  auto* leftFoot = GameObject::Find("leftFoot")->GetComponent<FootScript>();
  EXPECT_FALSE(leftFoot->isRightLeg);
  EXPECT_FALSE(leftFoot->isKnee);
  EXPECT_EQ(JoyStick::leftFoot.get(), leftFoot->transform());
  int shins = 0;
  // The search order does not matter: each shin is checked by its foot's name, so a left foot
  // joined to a right knee fails.
  for (ShinScript* s : FindObjectsOfType<ShinScript>()) {
    ++shins;
    const bool right = s->Foot->name == "rightFoot";
    EXPECT_EQ(s->Knee->name, right ? "rightKnee" : "leftKnee");
  }
  EXPECT_EQ(shins, 2);
}

// Three steps give 3 × 0.05 = 0.15 m. The wrist's target is roughly 2.7 m from the origin, about
// 54 steps away, so 100 more are ample for it to arrive and stay there.
TEST_F(MarkerBody, MarkersFollowAtTheSpeedLimitStraightTowardsTheTarget) {
  synthetic::Track(synthetic::TPose());
  Steps(3);
  // Every marker started at the origin; at 5 m/s and 0.01 s steps it covers 0.05 m per step.
  const Vector3 target = 0.001f * synthetic::Real(synthetic::TPose(), JointType::LeftWrist);
  const Vector3 p = MarkerPos(JointType::LeftWrist);
  EXPECT_TRUE(Marker(JointType::LeftWrist)->activeSelf());
  EXPECT_NEAR(Vec3::Magnitude(p), 0.15f, 1e-4f);  // each step's move is taken in that step
  EXPECT_LT(Vec3::Angle(p, target), 0.1f);        // on the straight line to the target
  Steps(100);
  EXPECT_LT(Vec3::Distance(MarkerPos(JointType::LeftWrist), target), 1e-3f);
}

// Showing a marker does not depend on moving it: the joint is tracked, so the marker is visible
// although it stays at the origin.
TEST_F(MarkerBody, ZeroLerpFactorLeavesMarkersWhereTheyAre) {
  mover->lerpFactor = 0.f;
  synthetic::Track(synthetic::TPose());
  Steps(20);
  EXPECT_TRUE(Marker(JointType::Torso)->activeSelf());
  EXPECT_LT(Vec3::Magnitude(MarkerPos(JointType::Torso)), 1e-5f);
}

TEST_F(MarkerBody, CloseMarkersHideTheirBarAndLostJointsHideMarkers) {
  auto s = synthetic::TPose();
  synthetic::Track(s);
  // Enough steps for the markers to arrive; the bar's length is measured between markers, not
  // between the raw joints.
  Steps(120);
  EXPECT_TRUE(mover->connections[0]->activeSelf());  // LeftWrist - LeftElbow
  EXPECT_NEAR(mover->connections[0]->transform()->localScale().z, 0.27f, 1e-3f);
  // Both joints are still tracked with full markers here, so the bar is hidden only because its
  // ends nearly touch.
  synthetic::SetJoint(s, JointType::LeftWrist, {482, 555, 2500});  // 5 mm from the elbow
  synthetic::Track(s);
  Steps(60);
  EXPECT_FALSE(mover->connections[0]->activeSelf());
  synthetic::SetJoint(s, JointType::LeftElbow, {480, 550, 2500}, 0.5f);  // not above 0.5
  synthetic::SetJoint(s, JointType::Head, {0, 800, 2500}, 0.1f);
  synthetic::Track(s);
  // Visibility changes in a single step, unlike positions, which need time to catch up.
  Steps(1);
  EXPECT_FALSE(Marker(JointType::LeftElbow)->activeSelf());
  EXPECT_FALSE(mover->connections[2]->activeSelf());   // LeftShoulder - LeftElbow
  EXPECT_TRUE(Marker(JointType::Head)->activeSelf());  // the head marker stays shown
  // Losing the user hides even the head marker, which low confidence alone did not.
  synthetic::Untrack();
  Steps(1);
  for (const auto& [type, marker] : mover->joints) EXPECT_FALSE(marker->activeSelf());
  for (const auto& bar : mover->connections) EXPECT_FALSE(bar->activeSelf());
}

// A player standing still leaves his rig alone once the markers have arrived (no bar is placed
// again, so nothing below it is worked out again); moving a hand moves only the bar it ends.
TEST_F(MarkerBody, AStillPlayersBarsStayPutAndOnlyTheMovedOnesArePlacedAgain) {
  auto s = synthetic::TPose();
  synthetic::Track(s);
  Steps(150);
  // Takes the world version of each bar in connection order, with the rig last. A version changes
  // when a transform is placed again, even at the same spot, so equal lists mean that no work was
  // done.
  auto versions = [&] {
    std::vector<unsigned long long> v;
    for (const auto& bar : mover->connections) v.push_back(bar->transform()->worldVersion());
    v.push_back(rig->transform()->worldVersion());
    return v;
  };
  const std::vector<unsigned long long> settled = versions();
  const float wristBar = mover->connections[0]->transform()->localScale().z;
  Steps(10);
  EXPECT_EQ(versions(), settled);
  for (const auto& bar : mover->connections) EXPECT_TRUE(bar->activeSelf());
  // Exact equality is intended: a bar that is left alone keeps its scale to the last bit.
  EXPECT_EQ(mover->connections[0]->transform()->localScale().z, wristBar);
  synthetic::SetJoint(s, JointType::LeftWrist, {950, 550, 2500});  // the hand out by 0.2 m
  synthetic::Track(s);
  Steps(60);
  const std::vector<unsigned long long> moved = versions();
  EXPECT_NE(moved[0], settled[0]);  // LeftWrist - LeftElbow
  EXPECT_NEAR(mover->connections[0]->transform()->localScale().z, wristBar + 0.2f, 0.02f);
  // Starts at 1 to leave out the moved bar; the last entry is the rig, so it too must have stayed
  // put.
  for (size_t i = 1; i < moved.size(); ++i) EXPECT_EQ(moved[i], settled[i]) << i;
}

TEST_F(MarkerBody, HeadRigSitsAboveTheNeckAlongTheCameraUpAxis) {
  synthetic::Track(synthetic::TPose());
  // The sensor reports millimetres and the scene uses metres.
  const Vector3 neck = 0.001f * synthetic::Real(synthetic::TPose(), JointType::Neck);
  Steps(1);
  // The camera is not turned yet, so its up axis is +y and the offset is simply 0.15 m of height.
  EXPECT_LT(Vec3::Distance(rig->transform()->position(), neck + Vector3{0, 0.15f, 0}), 1e-4f);
  // Looking down 60 degrees (the camera's up tips forward, towards -z for a player facing the
  // sensor with a camera turned by Y180): the rig moves forward of the neck.
  cam->SetRotation(Quat::Euler(0, 180, 0) * Quat::Euler(60, 0, 0));
  // Pitching by 60 degrees makes the camera's up axis (0, cos 60°, -sin 60°) = (0, 0.5, -0.866).
  // Times 0.15 this is 0.075 m up and 0.13 m towards the sensor, which is why z must be below
  // -0.12. An offset along the world's up would leave z at 0.
  Steps(1);
  const Vector3 offset = rig->transform()->position() - neck;
  EXPECT_NEAR(Vec3::Magnitude(offset), 0.15f, 1e-4f);
  EXPECT_NEAR(offset.y, 0.15f * 0.5f, 1e-4f);
  EXPECT_LT(offset.z, -0.12f);
  // The head marker takes its rotation from the camera and not from the tracked joint; it gets two
  // more steps before the comparison.
  Steps(2);
  EXPECT_LT(Quat::Angle(Marker(JointType::Head)->transform()->rotation(), cam->rotation()), 0.1f);
}

}  // namespace
