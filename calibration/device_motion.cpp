/*
 * Remaps raw compass and gyroscope vectors into one common frame and builds a starting orientation
 * from them.
 */
#include "calibration/device_motion.h"

#include "platform/vr/motion_sensors.h"

namespace DeviceMotion {

Vector3 Heading() {
  const Vector3 r = MotionSensors::compass().rawVector();
  return {-r.y, r.x, -r.z};
}

Vector3 Gravity() {
  const Vector3 g = MotionSensors::gyro().gravity();
  return {g.x, g.y, -g.z};
}

Vector3 RotationRate() {
  const Vector3 w = RawRotationRate();
  // The signs are opposite to those of Gravity because a rotation rate is an axial vector:
  // mirroring z reverses its x and y.
  return {-w.x, -w.y, w.z};
}

Vector3 RawRotationRate() { return MotionSensors::gyro().rotationRateUnbiased(); }

void EnableSensors() {
  MotionSensors::compass().enabled = true;
  MotionSensors::gyro().enabled = true;
}

Quaternion ReferenceRotation(const Vector3& forward, const Vector3& gravity) {
  return Quat::Inverse(Quat::LookRotation(forward, -gravity));
}

Start StartFromReadings() {
  Start s;
  s.heading = Heading();
  s.gravity = Gravity();
  // Perpendicular to gravity and therefore horizontal, as ReferenceRotation expects.
  s.crossProd = Vec3::Normalized(Vec3::Cross(s.heading, s.gravity));
  s.rotation = ReferenceRotation(s.crossProd, s.gravity);
  return s;
}

}  // namespace DeviceMotion
