// The view without the VR display: the start rule for the room base rotation, the stored value,
// the fusion against a turning, drifting phone, the correction's hysteresis, the two-finger
// touch, and the VR display's branch.
#include "calibration/sensor_rotation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "calibration/base_rotation_text.h"
#include "calibration/recentre_notice.h"
#include "calibration/rotation_reset_script.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "tests/calibration/phone_motion_fixture.h"
#include "tests/support/log_capture.h"

namespace {

class PhoneView : public PhoneMotion {
 protected:
  void SetUp() override {
    PhoneMotion::SetUp();
    SensorRotation::ResetClassState();
    for (const char* name : {"changeModeScene", "freeScene"})
      engine.RegisterScene(name, [this] { Build(); });
  }
  void TearDown() override {
    SensorRotation::ResetClassState();
    PhoneMotion::TearDown();
  }
  // The rig: its own camera and an eye camera below it.
  void Build() {
    rig = GameObject::Create("Rig");
    rig->transform()->SetPosition({0, 1.6f, 2.5f});
    rig->AddComponent<Camera>();
    eye = GameObject::Create("Eye", rig->transform())->AddComponent<Camera>();
    view = rig->AddComponent<SensorRotation>();
  }
  // Loads the scene and lets the start routine run (start, one frame's wait, the load).
  void Start(const char* scene = "freeScene", const Quaternion& head = kFacingSensor) {
    engine.LoadSceneNow(scene);
    Hold(head, 3 * kDt);
  }
  Quaternion View() const { return view->transform()->localRotation(); }

  GameObject* rig = nullptr;
  Camera* eye = nullptr;
  SensorRotation* view = nullptr;
};

TEST_F(PhoneView, TheStartTurnsTheViewByAHalfTurnUnlessALaterMenuStartOrAStoredYaw) {
  struct Case {
    const char* scene;
    int timesBefore;
    bool stored;  // a yaw of 30 degrees stored (as a tilted rotation: only its yaw counts)
    float baseYaw;
  };
  const Case cases[] = {
      {"freeScene", 0, false, 180},       {"changeModeScene", 0, false, 180},
      {"changeModeScene", 1, false, 180}, {"changeModeScene", 2, false, 0},
      {"freeScene", 5, false, 180},       {"freeScene", 0, true, 30},
      {"changeModeScene", 4, true, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " after " + std::to_string(c.timesBefore) +
                 (c.stored ? " starts, stored" : " starts"));
    SensorRotation::times = c.timesBefore;
    runtime->SetConfigValue(SensorRotation::ROOM_BASE_ROTATION,
                            c.stored ? BaseRotationText::Encode(Quat::Euler(25, 30, -10)) : "");
    Start(c.scene);
    EXPECT_EQ(SensorRotation::times, c.timesBefore + 1);
    EXPECT_LT(Quat::Angle(view->baseRotation, Quat::Euler(0, c.baseYaw, 0)), 0.01f);
    // Facing the sensor the phone reads the identity: the view is the base rotation.
    EXPECT_LT(Quat::Angle(View(), Quat::Euler(0, c.baseYaw, 0)), 0.05f);
  }
}

TEST_F(PhoneView, ABrokenStoredValueOrAFailingRuntimeIsIgnored) {
  const char* texts[] = {
      "not base64!",               // not the alphabet
      "AAAAAAAAAAAAAIA/",          // 12 bytes
      "AAAAAAAAAAAAAAAAAACAPw",    // no padding
      "AADAfwAAAAAAAAAAAACAPw==",  // x is NaN
      "AACAfwAAAAAAAAAAAACAPw==",  // x is infinite
      "AAAAAAAAAAAAAAAAAAAAAA==",  // all zero: no rotation
      "AAAAAAAAAAAAAAAAAACAP==A",  // padding inside
      "AAAAAMrySXEAAAAAyvJJcQ==",  // finite, but no rotation of unit length
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const int warned =
        GameLog::Get().CountCaptured("engine: stored value RoomBaseRotation set aside (", true);
    SensorRotation::ResetClassState();
    Sensors(false);  // no jump of the head between the cases
    runtime->SetConfigValue(SensorRotation::ROOM_BASE_ROTATION, text);
    Start("freeScene", Quat::Euler(0, 120, 0));
    EXPECT_LT(Quat::Angle(view->baseRotation, kY180), 0.01f);  // as the start set it
    // InitRotation skipped: the estimate starts from the identity, not from the compass's 60.
    EXPECT_GT(Quat::Angle(view->rotation, Quat::Euler(0, -60, 0)), 50.f);
    EXPECT_EQ(Stored(SensorRotation::ROOM_BASE_ROTATION), text);  // left as it was
    EXPECT_EQ(
        GameLog::Get().CountCaptured("engine: stored value RoomBaseRotation set aside (", true),
        warned + 1);
    // The frame update runs on: the correction pulls the estimate to the compass.
    Hold(Quat::Euler(0, 120, 0), 4);
    EXPECT_TRUE(Finite(View()));
    EXPECT_LT(Quat::Angle(View(), kY180 * Quat::Inverse(kFacingSensor) * Quat::Euler(0, 120, 0)),
              3.5f);
  }
  // A runtime whose configuration calls fail: loading and storing are swallowed.
  SensorRotation::ResetClassState();
  Sensors(false);
  runtime->fail = "config store gone";
  Start();
  EXPECT_LT(Quat::Angle(view->baseRotation, kY180), 0.01f);
  InputFeed::SetTouchCount(2);
  Frame(kFacingSensor);
  EXPECT_LT(Quat::Angle(view->baseRotation, Quat::identity), 0.5f);
}

TEST_F(PhoneView, TheViewFollowsAQuarterTurnWithinTwoDegrees) {
  Sensors(true);
  Start();
  Hold(kFacingSensor, 1);
  const Quaternion before = View();
  // 90 degrees to the right in two seconds, eased, then held for a second.
  for (int i = 1; i <= 120; ++i) {
    const float s = i / 120.f;
    Frame(kFacingSensor * Quat::Euler(0, 90 * s * s * (3 - 2 * s), 0));
  }
  const Quaternion turned = kFacingSensor * Quat::Euler(0, 90, 0);
  Hold(turned, 1);
  EXPECT_NEAR(Quat::Angle(before, View()), 90, 2);
  EXPECT_LT(Quat::Angle(View(), turned), 2);  // the view is the head (the Y180 start)
}

TEST_F(PhoneView, TheCompassHoldsTheGyroscopesDriftOverAMinuteOfSlowTurning) {
  struct Run {
    bool correction;
    float maxError = 0, endError = 0;
  };
  Run runs[] = {{true}, {false}};
  for (Run& r : runs) {
    Sensors(true, 11);
    SensorRotation::ResetClassState();
    Start();
    view->MagneticCorrectionToggle(r.correction);
    for (int i = 0; i < 60 * 60; ++i) {
      const float t = i * kDt;
      const Quaternion head = kFacingSensor * Quat::Euler(0, 60 * std::sin(t * 0.314f), 0);
      Frame(head);
      r.endError = Quat::Angle(View(), head);
      r.maxError = std::max(r.maxError, r.endError);
    }
  }
  EXPECT_LT(runs[0].maxError, 16.5f);  // switched on above 15 degrees, pulled back
  EXPECT_GT(runs[1].maxError, 16.5f);  // the drift alone goes past that
  EXPECT_GT(runs[1].endError, runs[0].endError);
}

// Switched on (above 15 degrees, until below 3) the pull is in proportion to the gap, 1 per
// second; off, it is never faster than driftCorrectionRate (1 degree a second).
TEST_F(PhoneView, TheCorrectionSwitchesOnAbove15DegreesAndOffBelow3) {
  struct Case {
    bool correctionOn;  // its state when the deviation appears
    float deviation;    // degrees of yaw
    float seconds;
    bool proportional;  // the pull: in proportion, or at the slow rate
    bool onAfter;
  };
  const Case cases[] = {
      {false, 10, 3, false, false},   // off, inside the band: only the slow pull
      {false, 20, 1, true, true},     // above 15: switched on
      {true, 10, 1, true, true},      // on: still in proportion inside the band
      {true, 2, 0.5f, false, false},  // below 3: switched off at once
  };
  Start();
  view->biasLearnRate = 0;  // the pull alone: a made-up gap would be learnt as drift
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.deviation) + (c.correctionOn ? " on" : " off"));
    view->correctionOn = c.correctionOn;
    view->rotation = Quat::Euler(0, c.deviation, 0);  // the compass still reads the identity
    Hold(kFacingSensor, c.seconds);
    const float expected = c.proportional ? c.deviation * std::exp(-c.seconds)
                                          : c.deviation - view->driftCorrectionRate * c.seconds;
    EXPECT_NEAR(Quat::Angle(view->rotation, Quat::identity), expected, 0.1f);
    EXPECT_EQ(view->correctionOn, c.onAfter);
  }
  Hold(kFacingSensor, 5);
  EXPECT_LT(Quat::Angle(view->rotation, Quat::identity), 0.01f);  // closed in the end
}

// A gyroscope that drifts 1.5 degrees a second, faster than the slow pull: the drift is learnt
// from the gap and taken off the rate, and the view holds still with a still head.
TEST_F(PhoneView, ADriftFasterThanTheSlowPullIsLearntAndTheViewHolds) {
  MotionSettings m;
  m.seed = 3;
  m.gyroBias = {0.002f, 0.026f, -0.002f};
  m.gyroBiasWalk = 0;
  MotionSensors::Configure(m);
  Start();
  float worst = 0;
  for (int i = 0; i < 60 * 60; ++i) {
    Frame(kFacingSensor);
    worst = std::max(worst, Quat::Angle(View(), kY180));  // facing the sensor: the base
  }
  EXPECT_LT(worst, 3.f);  // unlearnt, it would creep up to 15 degrees, again and again
  EXPECT_LT(Quat::Angle(View(), kY180), 0.5f);
  EXPECT_NEAR(view->gyroBias.y, m.gyroBias.y, 0.003f);
  EXPECT_FALSE(view->correctionOn);
}

TEST_F(PhoneView, AHeldTwoFingerTouchMakesTheViewForwardAndStoresOnEveryFrame) {
  Start();
  const Quaternion head = kFacingSensor * Quat::Euler(0, 40, 0);
  Hold(head, 0.5);
  const int setsBefore = runtime->sets;
  InputFeed::SetTouchCount(2);
  Hold(head, 5 * kDt);
  EXPECT_EQ(runtime->sets - setsBefore, 5);
  InputFeed::SetTouchCount(1);
  Hold(head, 5 * kDt);
  EXPECT_EQ(runtime->sets - setsBefore, 5);  // one finger: nothing
  // The current view direction is forward now, and that is what is stored.
  EXPECT_NEAR(Mathf::DeltaAngle(Yaw(View()), 0), 0, 0.5f);
  BaseRotationText::Decoded d =
      BaseRotationText::Decode(Stored(SensorRotation::ROOM_BASE_ROTATION));
  ASSERT_TRUE(d.ok);
  EXPECT_LT(Quat::Angle(d.yaw, view->baseRotation), 0.01f);
}

// The word that the view was recentred: on at the touch, kept while the fingers stay, gone
// 1.5 s after the last frame of the touch; with the VR display nothing recentres and it stays
// hidden.
TEST_F(PhoneView, ATwoFingerTouchShowsTheRecentredNoticeForAMoment) {
  for (bool vrDisplay : {false, true}) {
    SCOPED_TRACE(vrDisplay ? "VR display" : "phone view");
    if (vrDisplay) VrRuntime::Reset();  // display on
    engine.LoadSceneNow("freeScene");
    GameObject* panel = GameObject::Create("RecentredPanel");
    GameObject::Create("RecentreNotice")->AddComponent<RecentreNotice>()->panel = panel;
    Hold(kFacingSensor, 0.5);
    EXPECT_FALSE(panel->activeSelf());
    InputFeed::SetTouchCount(2);
    Hold(kFacingSensor, 1);
    EXPECT_EQ(panel->activeSelf(), !vrDisplay);
    InputFeed::SetTouchCount(0);
    Hold(kFacingSensor, RecentreNotice::kShowTime - 0.05);
    EXPECT_EQ(panel->activeSelf(), !vrDisplay);
    Hold(kFacingSensor, 0.1);
    EXPECT_FALSE(panel->activeSelf());
  }
}

TEST_F(PhoneView, SetBaseRotationGivesTheViewTheYawAsked) {
  Start();
  struct Case {
    float headYaw, askedYaw;
  };
  for (Case c : {Case{0, 0}, Case{0, 180}, Case{75, 180}, Case{-130, 45}}) {
    SCOPED_TRACE(std::to_string(c.headYaw) + " -> " + std::to_string(c.askedYaw));
    const Quaternion head = kFacingSensor * Quat::Euler(0, c.headYaw, 0);
    Hold(head, 0.5);
    view->SetBaseRotation(Quat::Euler(0, c.askedYaw, 0));
    Frame(head);
    EXPECT_NEAR(Mathf::DeltaAngle(Yaw(View()), c.askedYaw), 0, 0.5f);
    EXPECT_NEAR(view->baseRotation.x, 0, 1e-5f);  // yaw only
    EXPECT_NEAR(view->baseRotation.z, 0, 1e-5f);
  }
}

TEST_F(PhoneView, WithRotationUseClearTheViewKeepsItsStartButTheTouchStillStores) {
  Start("freeScene", Quat::Euler(0, 150, 0));
  view->RotationUse = false;
  const Quaternion start = View();
  EXPECT_LT(Quat::Angle(start, Quat::Euler(0, 150, 0)), 0.05f);
  Hold(Quat::Euler(0, 100, 0), 0.5);
  EXPECT_LT(Quat::Angle(View(), start), 1e-4f);
  const int setsBefore = runtime->sets;
  InputFeed::SetTouchCount(2);
  Frame(Quat::Euler(0, 100, 0));
  EXPECT_EQ(runtime->sets, setsBefore + 1);
  EXPECT_GT(Quat::Angle(view->baseRotation, kY180), 10.f);
  EXPECT_LT(Quat::Angle(View(), start), 1e-4f);
}

TEST_F(PhoneView, WithTheVrDisplayOnItLiftsTheRigKeepsOneCameraAndStoresNothing) {
  VrRuntime::Reset();  // display on
  engine.LoadSceneNow("freeScene");
  const Vector3 placed = rig->transform()->position();
  Hold(kFacingSensor, 3 * kDt);
  EXPECT_NEAR(rig->transform()->position().y - placed.y, 0.05f, 1e-5f);
  EXPECT_TRUE(rig->GetComponent<Camera>()->enabled());
  EXPECT_FALSE(eye->enabled());
  EXPECT_FALSE(view->enabled());
  EXPECT_EQ(SensorRotation::times, 0);
  const Quaternion before = View();
  view->SetBaseRotation(kY180);
  InputFeed::SetTouchCount(2);
  Hold(Quat::Euler(0, 30, 0), 0.2);
  EXPECT_EQ(runtime->sets, 0);
  EXPECT_EQ(Stored(SensorRotation::ROOM_BASE_ROTATION), "");
  EXPECT_LT(Quat::Angle(View(), before), 1e-4f);

  // A rig whose camera is a lens on a child: that one stays on, the others go off.
  GameObject* headset = GameObject::Create("Headset");
  Camera* lens = GameObject::Create("Lens", headset->transform())->AddComponent<Camera>();
  Camera* other = GameObject::Create("Other", headset->transform())->AddComponent<Camera>();
  auto* turned = headset->AddComponent<SensorRotation>();
  turned->rigCamera = lens;
  Hold(kFacingSensor, 2 * kDt);
  EXPECT_TRUE(lens->enabled());
  EXPECT_FALSE(other->enabled());
  EXPECT_FALSE(turned->enabled());
}

TEST_F(PhoneView, TheResetRoutineTurnsTheViewAroundOrWarns) {
  Start();
  auto* reset = rig->AddComponent<RotationResetScript>();
  Hold(kFacingSensor, 0.1);
  EXPECT_EQ(runtime->sets, 0);  // nothing at start
  reset->StartCoroutine(reset->ResetRotation());
  Frame(kFacingSensor);
  EXPECT_EQ(runtime->sets, 0);  // two ends of frame first
  Frame(kFacingSensor);
  EXPECT_EQ(runtime->sets, 1);
  Frame(kFacingSensor);
  EXPECT_NEAR(Mathf::DeltaAngle(Yaw(View()), 180), 0, 0.5f);

  auto* alone = GameObject::Create("Alone")->AddComponent<RotationResetScript>();
  alone->StartCoroutine(alone->ResetRotation());
  Hold(kFacingSensor, 3 * kDt);
  EXPECT_EQ(GameLog::Get().CountCaptured("Sensor rotation not found"), 1);
}

}  // namespace
