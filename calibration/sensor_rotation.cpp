/*
 * Turns the camera rig by the phone's motion sensors unless a VR display does so. The start
 * routine either leaves the rig to the display and disables this behaviour, or enables the
 * sensors, waits a frame, loads the base yaw and seeds the estimate. Update advances the estimate
 * and writes baseRotation * rotation to the transform. Recentring replaces only baseRotation, so
 * the sensor estimate runs on unchanged.
 */
#include "calibration/sensor_rotation.h"

#include "calibration/base_rotation_text.h"
#include "calibration/device_motion.h"
#include "platform/engine/application.h"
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
  // Comes after Rotate so that recentring uses this frame's estimate; it repeats on each frame
  // while two fingers stay down.
  if (Input::touchCount() > 1) SetBaseRotation(Quat::identity);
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
  if (!d.ok) throw StoredRotationError("stored " + ROOM_BASE_ROTATION + " refused: " + d.error);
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
  // A fixed share per frame, whatever the frame time: at 0.1, about 35 percent of a difference is
  // left after ten frames.
  smoothedMagneticHeading = Vec3::Slerp(smoothedMagneticHeading, magneticHeading, dampCoeffVectors);
  smoothedGravity = Vec3::Slerp(smoothedGravity, gyroGravity, dampCoeffVectors);
  crossProd = Vec3::Normalized(Vec3::Cross(smoothedMagneticHeading, smoothedGravity));

  gyroRateUnbiased = DeviceMotion::RotationRate();
  rotation = Quat::Normalize(rotation * Quat::Euler(gyroRateUnbiased * dt * Mathf::Rad2Deg));

  // Levelling: the shortest turn's x and z parts, taken as degrees, remove a small part of the
  // tilt error each frame.
  const Quaternion c = Quat::FromToRotation(rotation * gyroGravity, Vec3::down);
  // A tilt of 10 degrees about x gives c.x = sin(5 degrees) = 0.087, so this frame removes 0.087
  // degrees. The y part stays 0 so that levelling does not steer the heading.
  rotation = Quat::Euler(c.x, 0, c.z) * rotation;

  if (magneticCorrectionOn) {
    const Quaternion target = DeviceMotion::ReferenceRotation(crossProd, gyroGravity);
    const float a = Quat::Angle(rotation, target);
    if (a > angleCorrectionOn) correctionOn = true;
    if (a < angleCorrectionOff)
      correctionOn = false;
    else if (correctionOn)
      rotation = Quat::RotateTowards(rotation, target, a * dt * dampCoeffMag);
  }
  transform()->SetLocalRotation(baseRotation * rotation);
}
