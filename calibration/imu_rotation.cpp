/*
 * Fuses gyroscope, gravity and compass into one orientation per frame. StartRoutine claims the
 * shared slot, enables the sensors, waits a frame, then loads the stored yaw and seeds the
 * estimate from the readings. Rotate turns the estimate by the gyroscope, levels it against
 * gravity and, when correction applies, pulls it towards the compass reference, in that order,
 * then publishes it with baseRotation applied on the left.
 */
#include "calibration/imu_rotation.h"

#include <cmath>

#include "calibration/base_rotation_text.h"
#include "calibration/device_motion.h"
#include "platform/engine/application.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/sensor/nuitrack.h"

IMURotation* IMURotation::Instance() {
  IMURotation* r = instance.Get(SingletonCreate::Yes, "IMURotation");
  if (r) DontDestroyOnLoad(r->gameObject());
  return r;
}

void IMURotation::Start() { StartCoroutine(StartRoutine()); }

void IMURotation::OnDestroy() {
  // A duplicate that destroyed itself must not clear the slot of the estimator in use.
  if (instance.held() == this) instance.Set(nullptr);
}

Routine IMURotation::StartRoutine() {
  IMURotation* known = instance.held();
  // An estimator already marked for destruction does not count, so the one starting now can take
  // its place.
  if (known && known != this && !known->destructionPending()) {
    Destroy(this);
    co_return;
  }
  instance.Set(this);
  Screen::SetSleepTimeout(Screen::kNeverSleep);
  DeviceMotion::EnableSensors();
  co_await NextFrame();
  try {
    LoadBaseRotation();
    InitRotation();
  } catch (const std::exception& e) {
    Debug::LogError(std::string("IMURotation: start ended: ") + e.what());
  }
}

void IMURotation::SetBaseRotation(const Quaternion& additionalRotation) {
  // With identity passed and an estimate of pure yaw 30 degrees, the base becomes yaw -30 and the
  // next published rotation starts from facing forward.
  baseRotation = BaseRotationText::YawOf(additionalRotation * Quat::Inverse(rotation));
  SaveBaseRotation();
}

void IMURotation::LoadBaseRotation() {
  Debug::Log("Loading baseRotation (nuitrack.Nuitrack.GetConfigValue(ROOM_BASE_ROTATION))");
  const std::string text = nuitrack::Nuitrack::GetConfigValue(ROOM_BASE_ROTATION);
  Debug::Log("Config value: " + text);
  if (text.empty()) return;
  BaseRotationText::Decoded d = BaseRotationText::Decode(text);
  if (!d.ok) {
    Debug::LogWarning("engine: stored value " + ROOM_BASE_ROTATION + " set aside (" + d.error +
                      ")");
    throw StoredRotationError("stored " + ROOM_BASE_ROTATION + " refused: " + d.error);
  }
  baseRotation = d.yaw;
  Debug::Log("baseRotation: " + BaseRotationText::Text(baseRotation));
}

void IMURotation::SaveBaseRotation() {
  Debug::Log("Saving baseRotation (nuitrack.Nuitrack.SetConfigValue(ROOM_BASE_ROTATION, val))");
  nuitrack::Nuitrack::SetConfigValue(ROOM_BASE_ROTATION, BaseRotationText::Encode(baseRotation));
}

void IMURotation::InitRotation() {
  const DeviceMotion::Start s = DeviceMotion::StartFromReadings();
  magneticHeading = smoothedMagneticHeading = s.heading;
  gyroGravity = smoothedGravity = s.gravity;
  crossProd = s.crossProd;
  rotation = s.rotation;
}

void IMURotation::Rotate() {
  const float dt = Time::unscaledDeltaTime();
  magneticHeading = DeviceMotion::Heading();
  gyroGravity = DeviceMotion::Gravity();
  smoothedMagneticHeading =
      Vec3::Slerp(smoothedMagneticHeading, magneticHeading, slerpVectorsCoeff * dt);
  smoothedGravity = Vec3::Slerp(smoothedGravity, gyroGravity, slerpVectorsCoeff * dt);
  // The same order as InitRotation's: the reverse would make the correction's target a half
  // turn away from the start's estimate.
  crossProd = Vec3::Normalized(Vec3::Cross(smoothedMagneticHeading, smoothedGravity));
  // Parallel or zero vectors give no direction, and the magnetic correction below needs one as its
  // forward.
  if (crossProd == Vec3::zero) crossProd = Vec3::forward;

  rotation =
      Quat::Normalize(rotation * Quat::Euler(DeviceMotion::RotationRate() * Mathf::Rad2Deg * dt));

  // v is this frame's gravity seen through the estimate. When level it points straight down and
  // both angles are 0; with v = (0, -0.98, 0.17) the X correction is about 10 degrees.
  const Vector3 v = rotation * gyroGravity;
  const Quaternion level = Quat::Euler(std::atan2(v.z, -v.y) * Mathf::Rad2Deg, 0,
                                       std::atan2(-v.x, -v.y) * Mathf::Rad2Deg) *
                           rotation;
  rotation = Quat::Slerp(rotation, level, slerpRotationsCoeff * dt);

  if (magneticCorrection) {
    const Quaternion target = DeviceMotion::ReferenceRotation(crossProd, gyroGravity);
    const float a = Quat::Angle(rotation, target);
    // Between the two thresholds the earlier state stays: with the default values, a gap that rose
    // to 25 degrees leaves the switch on at 10 and turns it off below 3.
    if (a > magneticCorrectionMinAngleOn) correctionOn = true;
    if (a < magneticCorretcionMaxAngleOff) correctionOn = false;
    gyroRateUnbiased = DeviceMotion::RawRotationRate();
    if (correctionOn &&
        Vec3::Magnitude(gyroRateUnbiased) > magneticCorrectionMinAngularVelocity * Mathf::Deg2Rad)
      rotation = Quat::Slerp(rotation, target, dt * slerpRotationsCoeff);
  }
  finalRotation = baseRotation * rotation;
}
