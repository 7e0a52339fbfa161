// The shared phone-orientation estimator and its followers: one instance across scenes, its own
// stored yaw with its log lines, the fusion, and the correction that waits for a turning phone.
#include "calibration/imu_rotation.h"

#include <gtest/gtest.h>

#include "calibration/base_rotation_text.h"
#include "calibration/imu_marker_rotation.h"
#include "calibration/imu_marker_rotation_follower.h"
#include "calibration/imu_rotation_follower.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "tests/calibration/phone_motion_fixture.h"

namespace {

// Feeds known head poses to the phone's simulated sensors frame by frame and compares the estimate
// with the pose relative to facing the sensor, Inverse(kFacingSensor) * head. The estimator starts
// and updates inside the engine frames that Frame and Hold run, so stored values and sensor
// settings are put in place before Instance() or a scene load makes it. Destruction is likewise
// followed by a frame before its effect is checked. Tests without a scene use the estimator
// directly; the scene callbacks fill the two follower pointers only when their scene loads.
class SharedEstimate : public PhoneMotion {
 protected:
  void SetUp() override {
    PhoneMotion::SetUp();
    engine.RegisterScene("first", [this] { follower = Follower("Follower"); });
    engine.RegisterScene("second", [this] { second = Follower("SecondFollower"); });
  }
  static IMURotationFollower* Follower(const char* name) {
    return GameObject::Create(name)->AddComponent<IMURotationFollower>();
  }
  IMURotationFollower* follower = nullptr;
  IMURotationFollower* second = nullptr;
};

// The estimator's object is found by name because the test never makes it: loading the scene with
// a follower has to.
TEST_F(SharedEstimate, AFollowerMakesTheEstimatorThatOutlivesTheSceneAndCopiesItsResult) {
  engine.LoadSceneNow("first");
  Hold(kFacingSensor, 3 * kDt);
  GameObject* made = GameObject::Find("IMURotation");
  ASSERT_NE(made, nullptr);
  IMURotation* imu = made->GetComponent<IMURotation>();
  ASSERT_EQ(IMURotation::Instance(), imu);

  const Quaternion head = Quat::Euler(-10, 140, 0);
  // One second of turning, 40 degrees of yaw and 10 of pitch, in small steps so that the motion
  // sensors report a real turn and not a jump.
  for (int i = 1; i <= 60; ++i) Frame(Quat::Slerp(kFacingSensor, head, i / 60.f));
  Hold(head, 0.5);
  EXPECT_LT(Quat::Angle(imu->Rotation(), Quat::Inverse(kFacingSensor) * head), 1.f);
  // The tolerance is far below one frame's turn, so the follower has to copy this estimator's
  // result and not compute its own.
  EXPECT_LT(Quat::Angle(follower->transform()->localRotation(), imu->Rotation()), 1e-4f);

  engine.LoadSceneNow("second");
  Hold(head, 2 * kDt);
  EXPECT_EQ(IMURotation::Instance(), imu);  // kept across the load
  EXPECT_EQ(second->imuRotation.get(), imu);
  EXPECT_LT(Quat::Angle(second->transform()->localRotation(), imu->Rotation()), 1e-4f);
  EXPECT_EQ(GameLog::Get().CountCaptured("Loading baseRotation", true), 1);  // one start only
  // SecondFollower is still in the scene, so this also shows that a follower does not bring the
  // estimator back on the next frame.
  Destroy(made);
  Frame(head);
  EXPECT_EQ(GameObject::Find("IMURotation"), nullptr);
}

// The first instance stays the shared one. A duplicate takes away only its component, since its
// object may carry other things.
TEST_F(SharedEstimate, ASecondEstimatorRemovesItselfAndKeepsItsObject) {
  IMURotation* first = GameObject::Create("First")->AddComponent<IMURotation>();
  GameObject* other = GameObject::Create("Other");
  other->AddComponent<IMURotation>();
  Hold(kFacingSensor, 3 * kDt);
  EXPECT_EQ(IMURotation::Instance(), first);
  EXPECT_EQ(other->GetComponent<IMURotation>(), nullptr);
  EXPECT_NE(GameObject::Find("Other"), nullptr);
}

TEST_F(SharedEstimate, LoadsItsOwnStoredYawWithItsLogLines) {
  const std::string stored = BaseRotationText::Encode(Quat::Euler(20, 90, 0));
  runtime->SetConfigValue(IMURotation::ROOM_BASE_ROTATION, stored);
  // A different yaw under the other key: reading the wrong one would give 10 degrees and not 90.
  runtime->SetConfigValue("RoomBaseRotation", BaseRotationText::Encode(Quat::Euler(0, 10, 0)));
  IMURotation* imu = IMURotation::Instance();
  Hold(kFacingSensor, 3 * kDt);
  // The stored rotation had 20 degrees of pitch as well; only the yaw of 90 may survive, or the
  // view would stay tilted.
  EXPECT_LT(Quat::Angle(imu->baseRotation, Quat::Euler(0, 90, 0)), 0.01f);
  // Facing the sensor the phone's own estimate is the identity, so the result is the base rotation
  // alone.
  EXPECT_LT(Quat::Angle(imu->Rotation(), Quat::Euler(0, 90, 0)), 0.5f);
  EXPECT_EQ(GameLog::Get().CountCaptured(
                "Loading baseRotation (nuitrack.Nuitrack.GetConfigValue(ROOM_BASE_ROTATION))"),
            1);
  EXPECT_EQ(GameLog::Get().CountCaptured("Config value: " + stored), 1);
  EXPECT_EQ(
      GameLog::Get().CountCaptured("baseRotation: " + BaseRotationText::Text(imu->baseRotation)),
      1);

  imu->SetBaseRotation(Quat::identity);
  EXPECT_EQ(GameLog::Get().CountCaptured(
                "Saving baseRotation (nuitrack.Nuitrack.SetConfigValue(ROOM_BASE_ROTATION, val))"),
            1);
  // Read back from the runtime's configuration, to show that the stored text and the value in
  // memory agree.
  BaseRotationText::Decoded d = BaseRotationText::Decode(Stored(IMURotation::ROOM_BASE_ROTATION));
  ASSERT_TRUE(d.ok);
  EXPECT_LT(Quat::Angle(d.yaw, imu->baseRotation), 0.01f);
  EXPECT_NEAR(Mathf::DeltaAngle(Yaw(imu->baseRotation * imu->rotation), 0), 0, 0.5f);
}

TEST_F(SharedEstimate, NothingStoredLeavesTheIdentityAndABrokenValueEndsTheStartLogged) {
  IMURotation* imu = IMURotation::Instance();
  Hold(Quat::Euler(0, 120, 0), 3 * kDt);
  // An empty value is still logged, but no baseRotation line follows it.
  EXPECT_EQ(GameLog::Get().CountCaptured("Config value: "), 1);
  EXPECT_EQ(GameLog::Get().CountCaptured("baseRotation: ", true), 0);
  EXPECT_LT(Quat::Angle(imu->baseRotation, Quat::identity), 1e-4f);
  // 120 degrees seen from the sensor-facing 180 is -60. The head has not moved since the start, so
  // turning alone could not give this.
  EXPECT_LT(Quat::Angle(imu->Rotation(), Quat::Euler(0, -60, 0)), 0.5f);  // from the compass
  // The estimator has to be gone before the loop, so that the next Instance() makes a new one that
  // reads the configuration again.
  Destroy(imu->gameObject());
  Frame(kFacingSensor);

  for (const char* text : {"AAAAAAAAAAAAAIA/", "AADAfwAAAAAAAAAAAACAPw==", "%%%%"}) {
    SCOPED_TRACE(text);
    Sensors(false);  // no jump of the head between the cases
    runtime->SetConfigValue(IMURotation::ROOM_BASE_ROTATION, text);
    // The log keeps the lines of earlier cases, so each case counts from here and expects exactly
    // one more.
    const int errors = GameLog::Get().CountCaptured("IMURotation: start ended: ", true);
    imu = IMURotation::Instance();
    Hold(Quat::Euler(0, 120, 0), 3 * kDt);
    EXPECT_EQ(GameLog::Get().CountCaptured("IMURotation: start ended: ", true), errors + 1);
    EXPECT_LT(Quat::Angle(imu->baseRotation, Quat::identity), 1e-4f);
    // A completed start would have put this near -60 degrees, as above.
    EXPECT_LT(Quat::Angle(imu->rotation, Quat::identity), 1.f);  // InitRotation skipped
    Hold(Quat::Euler(0, 120, 0), 1);
    EXPECT_TRUE(Finite(imu->Rotation()));
    Destroy(imu->gameObject());
    Frame(kFacingSensor);
  }
}

TEST_F(SharedEstimate, TheCorrectionActsOnlyWhileThePhoneTurnsFasterThan10DegreesASecond) {
  IMURotation* imu = IMURotation::Instance();
  Hold(kFacingSensor, 3 * kDt);
  EXPECT_FALSE(imu->correctionOn);  // starts off
  // A deviation of 40 degrees with the phone still: switched on, but it never acts.
  imu->rotation = Quat::Euler(0, 40, 0);
  Hold(kFacingSensor, 3);
  EXPECT_TRUE(imu->correctionOn);
  // A pull of half the deviation a second would leave about 9 degrees after these three seconds,
  // so staying within 0.05 of 40 means no pull at all.
  EXPECT_NEAR(Quat::Angle(imu->rotation, Quat::identity), 40, 0.05f);
  // Turning slowly (8 degrees a second) it still does not; at 30 a second it pulls the estimate
  // to the compass.
  struct Case {
    float degreesPerSecond;
    bool pulls;
  };
  for (Case c : {Case{8, false}, Case{30, true}}) {
    SCOPED_TRACE(c.degreesPerSecond);
    Quaternion head = kFacingSensor;
    // The second case begins with a jump back from where the first ended; these six frames let it
    // pass before the deviation is set.
    Hold(head, 0.1);
    // The right estimate for this head with 40 degrees added, so both cases start from the same
    // known error.
    imu->rotation = Quat::Inverse(kFacingSensor) * head * Quat::Euler(0, 40, 0);
    for (int i = 0; i < 120; ++i) {
      // At 60 frames a second, 30 degrees a second is 0.5 degrees a frame, and 8 is about 0.13.
      head = head * Quat::Euler(0, c.degreesPerSecond * kDt, 0);
      Frame(head);
    }
    // Measured against the head's new direction, so the turn itself does not count as error: 16
    // degrees in the slow case, 60 in the fast one.
    const float a = Quat::Angle(imu->rotation, Quat::Inverse(kFacingSensor) * head);
    if (c.pulls)
      EXPECT_LT(a, 30.f);  // 0.5 of it a second, for two seconds
    else
      EXPECT_NEAR(a, 40, 0.5f);
  }
}

TEST_F(SharedEstimate, AZeroReferenceDirectionIsReplacedByForward) {
  // A field straight down: heading and gravity are parallel.
  MotionSettings m;
  m.noise = false;
  m.magneticField = {0, -45, 0};
  MotionSensors::Configure(m);
  IMURotation* imu = IMURotation::Instance();
  Hold(kFacingSensor, 0.5);
  // Parallel directions have a zero cross product, which gives no direction to build a rotation
  // from.
  EXPECT_EQ(imu->crossProd, Vec3::forward);
  EXPECT_TRUE(Finite(imu->Rotation()));
}

TEST_F(SharedEstimate, UsesTheUnscaledFrameTimeAndTheEmptyBehavioursExist) {
  IMURotation* imu = IMURotation::Instance();
  Hold(kFacingSensor, 3 * kDt);
  // With scaled time each frame would last zero seconds and the 60 degrees turned below would be
  // lost.
  Time::SetTimeScale(0);
  Quaternion head = kFacingSensor;
  for (int i = 0; i < 60; ++i) Frame(head = head * Quat::Euler(0, 1, 0));
  Time::SetTimeScale(1);
  EXPECT_LT(Quat::Angle(imu->Rotation(), Quat::Inverse(kFacingSensor) * head), 1.f);
  GameObject* markers = GameObject::Create("Markers");
  EXPECT_NE(markers->AddComponent<IMUMarkerRotation>(), nullptr);
  EXPECT_NE(markers->AddComponent<IMUMarkerRotationFollower>(), nullptr);
}

}  // namespace
