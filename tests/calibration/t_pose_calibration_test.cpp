// The T-pose calibration's hold, events, cool-down and measurements, and CalibrationInfo.
#include "calibration/t_pose_calibration.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

#include "calibration/calibration_info.h"
#include "calibration/pose_check.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/vr/motion_sensors.h"
#include "sensorlink/nuitrack_manager.h"
#include "tests/support/synthetic_skeleton.h"

namespace {

using nuitrack::JointType;
// Drives a one-second calibration hold in eighth-second engine frames and records the events it
// raises. Synthetic skeletons are tracked first, then Frames advances the engine, and the
// fixture's subscribers collect starts, failures, successes and progress values. One full run from
// idle takes 11 frames: one to recognise the pose, nine that report progress and one that
// succeeds. The Info fixture adds CalibrationInfo to the same setup and checks the tilt and floor
// height it takes from a success. Class state is static, so it is reset before each test.
constexpr double kDt = 0.125;  // exact in binary: the timer sums without rounding

class Calibration : public testing::Test {
 protected:
  // The class state is reset before the component exists, because a leftover instance would make
  // the new one destroy itself. Sensor noise is off so that the gravity reading can be compared
  // with exact angles.
  void SetUp() override {
    TPoseCalibration::ResetClassState();
    CalibrationInfo::ResetClassState();
    CurrentUserTracker::ResetState();
    MotionSettings quiet;
    quiet.noise = false;
    MotionSensors::Configure(quiet);
    GameLog::Get().SetMuted(true);
    GameLog::Get().StartCapture();
    go = GameObject::Create("Calibration");
    calib = go->AddComponent<TPoseCalibration>();
    calib->calibrationTime = 1.f;
    calib->onStart.Subscribe(this, [this] { events.push_back("start"); });
    calib->onProgress.Subscribe(this, [this](float p) { progress.push_back(p); });
    calib->onFail.Subscribe(this, [this] { events.push_back("fail"); });
    calib->onSuccess.Subscribe(this, [this](Quaternion q) {
      events.push_back("success");
      successRotation = q;
      // Read inside the callback, to show that the static orientation is already set when
      // subscribers run.
      orientationSeenBySubscriber = TPoseCalibration::SensorOrientation();
    });
  }
  void TearDown() override {
    GameLog::Get().StopCapture();
    CurrentUserTracker::ResetState();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kDt);
  }
  int Count(const std::string& e) const {
    return static_cast<int>(std::count(events.begin(), events.end(), e));
  }

  Engine engine;
  GameObject* go = nullptr;
  TPoseCalibration* calib = nullptr;
  std::vector<std::string> events;
  std::vector<float> progress;
  Quaternion successRotation{1, 0, 0, 0};
  Quaternion orientationSeenBySubscriber{1, 0, 0, 0};
};

TEST_F(Calibration, NothingWithoutAUser) {
  Frames(20);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(calib->calibrationStarted);
}

TEST_F(Calibration, ProgressStartsAtZeroAndSuccessComesStrictlyAfterTheTime) {
  synthetic::Track(synthetic::TPose());
  Frames(1);  // start, recognition
  ASSERT_EQ(events, std::vector<std::string>{"start"});
  // Progress is reported with the timer's value before the frame's 0.125 is added, which gives
  // nine values from 0 to 1. The next frame finds 1.125, which is above 1, and succeeds without
  // reporting progress.
  Frames(9);  // timer 0, 0.125, ..., 1.0 (not yet greater than 1)
  ASSERT_EQ(progress.size(), 9u);
  EXPECT_FLOAT_EQ(progress.front(), 0.f);
  EXPECT_FLOAT_EQ(progress.back(), 1.f);
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
  EXPECT_EQ(Count("success"), 0);
  Frames(1);
  EXPECT_EQ(Count("success"), 1);
  EXPECT_EQ(progress.size(), 9u);
  EXPECT_FLOAT_EQ(calib->timer, 0.f);
  EXPECT_FLOAT_EQ(calib->cooldown, 1.f);
  EXPECT_FALSE(calib->calibrationStarted);
}

TEST_F(Calibration, CooldownSilencesForTheCalibrationTime) {
  synthetic::Track(synthetic::TPose());
  Frames(11);
  ASSERT_EQ(Count("success"), 1);
  const size_t eventsAtSuccess = events.size(), progressAtSuccess = progress.size();
  // The eight frames use up the cool-down of 8 * 0.125 = 1 s, and recognition resumes only on the
  // ninth. A repeated success therefore needs 8 + 11 frames, the sum used in the floor height
  // test.
  Frames(8);  // 1 s of cool-down in 0.125 s frames
  EXPECT_EQ(events.size(), eventsAtSuccess);
  EXPECT_EQ(progress.size(), progressAtSuccess);
  Frames(1);
  EXPECT_EQ(events.back(), "start");
}

TEST_F(Calibration, MovingAJointTooFarFailsAndResetsTheTimer) {
  auto s = synthetic::TPose();
  synthetic::Track(s);
  Frames(4);
  ASSERT_GT(calib->timer, 0.f);
  synthetic::SetJoint(s, JointType::LeftWrist,
                      synthetic::Real(s, JointType::LeftWrist) + Vector3{0, 99, 0});
  synthetic::Track(s);
  Frames(1);  // 99 mm: still held
  EXPECT_EQ(Count("fail"), 0);
  synthetic::SetJoint(s, JointType::LeftWrist,
                      synthetic::Real(s, JointType::LeftWrist) + Vector3{0, 2, 0});
  synthetic::Track(s);
  // This step is only 2 mm from the previous frame, so the failure shows that the joint is
  // compared with its place at the start of the hold. Slow drift adds up against the 100 mm limit.
  Frames(1);  // 101 mm from where the hold began
  EXPECT_EQ(Count("fail"), 1);
  EXPECT_FLOAT_EQ(calib->timer, 0.f);
  EXPECT_FALSE(calib->calibrationStarted);
}

// The confidence limit is 0.5, inclusive: 0.4 gives no event while no hold is running, 0.5 lets
// the hold start, and 0.49 ends it with a failure.
TEST_F(Calibration, LowConfidenceIgnoredWhileWatchingFailsWhileHolding) {
  auto s = synthetic::TPose();
  synthetic::SetJoint(s, JointType::RightElbow, synthetic::Real(s, JointType::RightElbow), 0.4f);
  synthetic::Track(s);
  Frames(5);
  EXPECT_TRUE(events.empty());
  synthetic::SetJoint(s, JointType::RightElbow, synthetic::Real(s, JointType::RightElbow), 0.5f);
  synthetic::Track(s);
  Frames(2);
  ASSERT_EQ(events, std::vector<std::string>{"start"});
  synthetic::SetJoint(s, JointType::RightElbow, synthetic::Real(s, JointType::RightElbow), 0.49f);
  synthetic::Track(s);
  Frames(1);
  EXPECT_EQ(events.back(), "fail");
}

TEST_F(Calibration, LosingTheUserPausesTheHold) {
  synthetic::Track(synthetic::TPose());
  Frames(4);
  const float timer = calib->timer;
  synthetic::Untrack();
  // Ten frames are 1.25 s, longer than the whole hold, so a timer that kept running without a user
  // would show here.
  Frames(10);
  EXPECT_TRUE(calib->calibrationStarted);
  EXPECT_FLOAT_EQ(calib->timer, timer);
  EXPECT_EQ(Count("fail"), 0);
  synthetic::Track(synthetic::TPose());
  // The timer resumes at 0.375, so success comes on the 7th of these frames. The cool-down and a
  // new hold would need 19 more, which is why exactly one success is counted.
  Frames(20);
  EXPECT_EQ(Count("success"), 1);
}

TEST_F(Calibration, SuccessMeasuresTiltAndLogsTheGravityLine) {
  // The gyroscope is enabled before the motion is advanced, so that gravity reflects the 20 degree
  // pitch when the calibration succeeds.
  MotionSensors::gyro().enabled = true;
  MotionSensors::Advance(Quat::Euler(20, 0, 0), 0.1f);  // head pitched down
  auto s = synthetic::TPose();
  synthetic::SetJoint(s, JointType::Neck, {0, 600, 2600});  // spine leans away: v = (0, 250, 100)
  synthetic::Track(s);
  Frames(11);
  ASSERT_EQ(Count("success"), 1);
  // The spine leans 100 mm in depth over 250 mm of height, so the tilt is atan2(100, 250), about
  // 21.8 degrees around the X axis.
  const float tilt = std::atan2(100.f, 250.f) * Mathf::Rad2Deg;
  const Quaternion expected = Quat::AngleAxis(tilt, Vec3::right);
  EXPECT_LT(Quat::Angle(TPoseCalibration::SensorOrientation(), expected), 0.01f);
  EXPECT_LT(Quat::Angle(orientationSeenBySubscriber, expected), 0.01f);  // set before raising

  const Vector3 g = MotionSensors::gyro().gravity();
  const float angleX = PoseCheck::GravityTilt(g);
  EXPECT_LT(Quat::Angle(successRotation, Quat::Euler(angleX, 0, 0)), 0.01f);

  int lines = 0;
  const std::regex form(
      R"(Gravity vector: \(-?\d+\.\d{3}, -?\d+\.\d{3}, -?\d+\.\d{3}\); AngleX: -?\d+; AngleY: -?\d+)");
  for (const LogEntry& e : GameLog::Get().Captured()) {
    // A result other than 0 means that the text does not begin with this prefix, so other captured
    // log entries are skipped.
    if (e.text.rfind("Gravity vector: ", 0) != 0) continue;
    ++lines;
    EXPECT_TRUE(std::regex_match(e.text, form)) << e.text;
    EXPECT_NE(e.text.find("; AngleX: " + Fmt::Fixed(std::round(angleX), 0) + ";"),
              std::string::npos)
        << e.text;
    EXPECT_NE(e.text.find("; AngleY: 0"), std::string::npos) << e.text;
  }
  EXPECT_EQ(lines, 1);
}

// Clearing the event also removes the fixture's own recorder, so the cool-down value has to serve
// as proof of success. The tilt is measured and the gravity line logged only when somebody is
// subscribed.
TEST_F(Calibration, WithoutSuccessSubscriberTheTiltIsKept) {
  calib->onSuccess.Clear();
  auto s = synthetic::TPose();
  synthetic::SetJoint(s, JointType::Neck, {0, 600, 2600});
  synthetic::Track(s);
  Frames(11);
  EXPECT_FLOAT_EQ(calib->cooldown, 1.f);  // the success happened
  EXPECT_EQ(TPoseCalibration::SensorOrientation(), Quat::identity);
  EXPECT_EQ(GameLog::Get().CountCaptured("Gravity vector: ", true), 0);
}

TEST_F(Calibration, ASecondCalibrationDestroysItselfAndTheFirstSurvives) {
  Frames(1);
  GameObject* other = GameObject::Create("SecondScene");
  TPoseCalibration* second = other->AddComponent<TPoseCalibration>();
  // The duplicate logs and disables itself already inside AddComponent, but the component is still
  // there until the next frame has run.
  EXPECT_EQ(GameLog::Get().CountCaptured("Destroy TPoseCalibration on SecondScene"), 1);
  EXPECT_FALSE(second->enabled());
  Frames(1);
  EXPECT_EQ(other->GetComponent<TPoseCalibration>(), nullptr);
  EXPECT_EQ(TPoseCalibration::Instance(), calib);
  EXPECT_TRUE(go->keptAcrossLoads());
}

TEST_F(Calibration, RightHandTypeChecksItsFiveJoints) {
  calib->calibrationType = CalibrationType::RightHand90DegreesUTurn;
  auto s = synthetic::TPose();
  synthetic::SetJoint(s, JointType::RightWrist, {-480, 830, 2500});
  // Zero confidence would keep the T-pose type from starting, so the success shows that this wrist
  // is left out of the check.
  synthetic::SetJoint(s, JointType::LeftWrist, {0, 0, 0}, 0.f);  // not checked
  synthetic::Track(s);
  Frames(11);
  EXPECT_EQ(calib->checkedJoints.size(), 5u);
  EXPECT_EQ(Count("success"), 1);
}

// CalibrationInfo beside the calibration.
class Info : public Calibration {
 protected:
  void SetUp() override {
    Calibration::SetUp();
    info = GameObject::Create("Info")->AddComponent<CalibrationInfo>();
    // This frame lets CalibrationInfo start and subscribe before any success. No user is tracked
    // yet, so a later calibration still takes its full 11 frames.
    Frames(1);
  }
  void RaiseUserFrame(nuitrack::Vector3 floor, nuitrack::Vector3 normal) {
    nuitrack::UserFrame frame(2, 2);
    frame.Floor = floor;
    frame.FloorNormal = normal;
    NuitrackManager::onUserTrackerUpdate.Raise(frame);
  }
  CalibrationInfo* info = nullptr;
};

// Turning the up vector by 21.8 degrees gives about (0, 0.93, 0.37) for the calibration, so
// CalibrationInfo should give about (0, 0.93, -0.37).
TEST_F(Info, TiltHasTheOppositeSignOfTheCalibrations) {
  auto s = synthetic::TPose();
  synthetic::SetJoint(s, JointType::Neck, {0, 600, 2600});
  synthetic::Track(s);
  Frames(11);
  ASSERT_EQ(Count("success"), 1);
  const Vector3 up1 = TPoseCalibration::SensorOrientation() * Vec3::up;
  const Vector3 up2 = CalibrationInfo::SensorOrientation() * Vec3::up;
  EXPECT_GT(up1.z, 0.3f);
  EXPECT_NEAR(up2.z, -up1.z, 1e-4f);
  EXPECT_NEAR(up2.y, up1.y, 1e-4f);
}

TEST_F(Info, FloorHeightIsTheSensorsDistanceFromTheFloorPlane) {
  EXPECT_FLOAT_EQ(CalibrationInfo::FloorHeight(), 1.f);
  RaiseUserFrame({0, -850, 2000}, {0, 1, 0});
  synthetic::Track(synthetic::TPose());
  Frames(11);
  ASSERT_EQ(Count("success"), 1);
  EXPECT_NEAR(CalibrationInfo::FloorHeight(), 0.85f, 1e-5f);

  // A tilted floor normal, not unit length: still the distance of the origin from the plane.
  const Vector3 n = Vec3::Normalized({0, 0.96f, 0.28f});
  // The normal has length 2. Scaled to unit length its y is 0.96, so the plane lies 900 * 0.96 =
  // 864 mm from the origin, and the height is 0.864 m.
  RaiseUserFrame({0, -900, 0}, {0, 1.92f, 0.56f});
  Frames(8 + 11);
  ASSERT_EQ(Count("success"), 2);
  EXPECT_NEAR(CalibrationInfo::FloorHeight(), 0.9f * n.y, 1e-4f);

  // The success still happens, but a normal of length 0.05 is rejected, so the height stays at
  // 0.864 instead of following the new floor point.
  RaiseUserFrame({0, -500, 0}, {0, 0.05f, 0});  // too short a normal: unchanged
  Frames(8 + 11);
  ASSERT_EQ(Count("success"), 3);
  EXPECT_NEAR(CalibrationInfo::FloorHeight(), 0.9f * n.y, 1e-4f);
}

TEST_F(Info, SetSensorHeightManually) {
  CalibrationInfo::SetSensorHeightManually(1.3f);
  EXPECT_FLOAT_EQ(CalibrationInfo::FloorHeight(), 1.3f);
}

TEST(CalibrationInfoAlone, ClearedSwitchSubscribesToNothing) {
  Engine engine;
  CalibrationInfo::ResetClassState();
  TPoseCalibration::ResetClassState();
  auto* calib = GameObject::Create("C")->AddComponent<TPoseCalibration>();
  auto* info = GameObject::Create("I")->AddComponent<CalibrationInfo>();
  // The switch is cleared before the first engine frame, because the component subscribes when it
  // starts.
  info->useCalibrationSensorOrientation = false;
  engine.Frame(0.1);
  EXPECT_EQ(calib->onSuccess.Count(), 0);
  EXPECT_EQ(NuitrackManager::onUserTrackerUpdate.Count(), 0);
}

}  // namespace
