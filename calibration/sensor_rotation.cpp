#include "calibration/sensor_rotation.h"

#include <algorithm>

#include "calibration/base_rotation_text.h"
#include "calibration/device_motion.h"
#include "platform/engine/application.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/sensor/nuitrack.h"
#include "platform/vr/vr_runtime.h"

namespace {
const Quaternion kY180 = Quat::Euler(0, 180, 0);
}

void SensorRotation::Start() { StartCoroutine(StartRoutine()); }

void SensorRotation::SwitchToVrDisplay() {
  vrDisplay_ = true;
  transform()->SetPosition(transform()->position() + Vector3{0, 0.05f, 0});
  // This also switches off the rig's own camera, so that one must be enabled again afterwards.
  for (Camera* c : gameObject()->GetComponentsInChildren<Camera>(true)) c->SetEnabled(false);
  // Disabling stops Update; vrDisplay_ is still needed because other objects can call
  // SetBaseRotation on a disabled behaviour.
  SetEnabled(false);
  Camera* own = rigCamera ? rigCamera.get() : GetComponent<Camera>();
  if (own) own->SetEnabled(true);
}

Routine SensorRotation::StartRoutine() {
  if (VrRuntime::DisplayEnabled()) {
    SwitchToVrDisplay();
    co_return;
  }
  Screen::SetSleepTimeout(Screen::kNeverSleep);
  DeviceMotion::EnableSensors();
  co_await NextFrame();
  // The half turn is the default base. It is left out only in changeModeScene from the third
  // counted start on, since times is raised after this test. A stored yaw replaces either default.
  if (!(times >= 2 && SceneManager::activeSceneName() == "changeModeScene")) baseRotation = kY180;
  ++times;
  try {
    LoadBaseRotation();
    InitRotation();
  } catch (const nuitrack::NuitrackException&) {
  } catch (const StoredRotationError&) {
  }
}

void SensorRotation::Update() {
  if (RotationUse) Rotate();
  if (Input::touchCount() > 1) {
    SetBaseRotation(Quat::identity);
    Recentred.Raise();
  }
}

void SensorRotation::SetBaseRotation(const Quaternion& additionalRotation) {
  if (vrDisplay_) return;
  // For a level phone at yaw 30, identity gives -30 and the view faces 0; a half turn gives 150
  // and the view faces 180.
  baseRotation = BaseRotationText::YawOf(additionalRotation * Quat::Inverse(rotation));
  try {
    SaveBaseRotation();
  } catch (const nuitrack::NuitrackException&) {
  }
}

void SensorRotation::LoadBaseRotation() {
  const std::string text = nuitrack::Nuitrack::GetConfigValue(ROOM_BASE_ROTATION);
  if (text.empty()) return;
  BaseRotationText::Decoded d = BaseRotationText::Decode(text);
  if (!d.ok) {
    Debug::LogWarning("engine: stored value " + ROOM_BASE_ROTATION + " set aside (" + d.error +
                      ")");
    throw StoredRotationError("stored " + ROOM_BASE_ROTATION + " refused: " + d.error);
  }
  baseRotation = d.yaw;
}

void SensorRotation::SaveBaseRotation() {
  nuitrack::Nuitrack::SetConfigValue(ROOM_BASE_ROTATION, BaseRotationText::Encode(baseRotation));
}

void SensorRotation::InitRotation() {
  const DeviceMotion::Start s = DeviceMotion::StartFromReadings();
  magneticHeading = smoothedMagneticHeading = s.heading;
  gyroGravity = smoothedGravity = s.gravity;
  crossProd = s.crossProd;
  rotation = s.rotation;
  transform()->SetLocalRotation(baseRotation * rotation);
}

void SensorRotation::Rotate() {
  const float dt = Time::deltaTime();
  magneticHeading = DeviceMotion::Heading();
  gyroGravity = DeviceMotion::Gravity();
  gyroRateUnbiased = DeviceMotion::RotationRate();
  const Quaternion turn = Quat::Euler((gyroRateUnbiased - gyroBias) * dt * Mathf::Rad2Deg);
  rotation = Quat::Normalize(rotation * turn);

  // The smoothed readings turn with the phone before they take in this frame's, so that they
  // lag the compass's noise and not the head's turns.
  const Quaternion back = Quat::Inverse(turn);
  smoothedMagneticHeading =
      Vec3::Slerp(back * smoothedMagneticHeading, magneticHeading, dampCoeffVectors);
  smoothedGravity = Vec3::Slerp(back * smoothedGravity, gyroGravity, dampCoeffVectors);
  crossProd = Vec3::Normalized(Vec3::Cross(smoothedMagneticHeading, smoothedGravity));

  // Levelling: the shortest turn's x and z parts, taken as degrees, remove a small part of the
  // tilt error each frame.
  const Quaternion c = Quat::FromToRotation(rotation * gyroGravity, Vec3::down);
  rotation = Quat::Euler(c.x, 0, c.z) * rotation;

  if (magneticCorrectionOn) Correct(dt);
  transform()->SetLocalRotation(baseRotation * rotation);
}

// Switched on, the estimate is pulled towards the compass's reference in proportion to the
// gap; off (below angleCorrectionOn until the gap has once been under angleCorrectionOff), the
// pull never turns the view faster than driftCorrectionRate. Below angleCorrectionOn the gap
// is taken for the gyroscope's drift and learnt into gyroBias.
void SensorRotation::Correct(float dt) {
  const Quaternion target = DeviceMotion::ReferenceRotation(crossProd, gyroGravity);
  const float a = Quat::Angle(rotation, target);
  if (a > angleCorrectionOn) correctionOn = true;
  if (a < angleCorrectionOff) correctionOn = false;
  if (a < angleCorrectionOn) LearnBias(target, a, dt);
  float degreesPerSecond = a * dampCoeffMag;
  if (!correctionOn) degreesPerSecond = std::min(degreesPerSecond, driftCorrectionRate);
  rotation = Quat::RotateTowards(rotation, target, degreesPerSecond * dt);
}

// The turn from the estimate to the reference, in the phone's frame, grows while the rate reads
// too much: it is taken off the bias a little at a time (the integral of the correction). A gap
// counts for at most angleCorrectionOff, so that a jump of the compass is not learnt as drift.
void SensorRotation::LearnBias(const Quaternion& target, float gapDegrees, float dt) {
  Quaternion gap = Quat::Inverse(rotation) * target;
  if (gap.w < 0) gap = -gap;
  const Vector3 axis{gap.x, gap.y, gap.z};
  const float length = Vec3::Magnitude(axis);
  if (!(length > 0)) return;
  const float radians = std::min(gapDegrees, angleCorrectionOff) * Mathf::Deg2Rad;
  gyroBias -= axis * (radians / length * biasLearnRate * dt);
  const float bias = Vec3::Magnitude(gyroBias);
  if (bias > kMaxGyroBias) gyroBias *= kMaxGyroBias / bias;
}
