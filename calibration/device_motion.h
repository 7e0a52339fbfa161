// The phone's motion readings turned from the device's axes into the head's frame (x right,
// y up, z forward), shared by the device-orientation estimators: the compass's raw vector r
// becomes the heading (-r.y, r.x, -r.z), the gyroscope's gravity g becomes (g.x, g.y, -g.z),
// its unbiased rotation rate w (radians per second) becomes (-w.x, -w.y, w.z).
#pragma once

#include "platform/math/vecmath.h"

namespace DeviceMotion {
Vector3 Heading();
Vector3 Gravity();
Vector3 RotationRate();
Vector3 RawRotationRate();  // as the device gives it, not remapped
// Switches the compass and the gyroscope on (they read zero until then).
void EnableSensors();
// The phone's orientation given a horizontal reference direction and gravity: the inverse of
// the look rotation with that forward and up -gravity.
Quaternion ReferenceRotation(const Vector3& forward, const Vector3& gravity);

// An estimate's start from this frame's readings alone: heading, gravity, the reference
// direction cross(heading, gravity) fixed by magnetic north, and the orientation they give.
struct Start {
  Vector3 heading, gravity, crossProd;
  Quaternion rotation;
};
Start StartFromReadings();
}  // namespace DeviceMotion
