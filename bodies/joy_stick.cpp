/*
 * Shifts the shared play-area centre towards feet that leave the circle around this object. It
 * waits until SetJoyStickCenter has been called and both feet have registered themselves.
 */
#include "bodies/joy_stick.h"

#include "platform/engine/transform.h"

void JoyStick::SetJoyStickCenter(const Vector3&) {
  center = Vec3::zero;
  CalibrationDone = true;
}

void JoyStick::Start() { range = transform()->lossyScale().x * 0.5f; }

void JoyStick::Update() {
  if (!JoystickEnabled || !CalibrationDone || !rightFoot || !leftFoot) return;
  const Vector3 own = transform()->position();
  const Vector3 r{rightFoot->position().x - own.x, 0, rightFoot->position().z - own.z};
  const Vector3 l{leftFoot->position().x - own.x, 0, leftFoot->position().z - own.z};
  const bool rightOut = Vec3::Magnitude(r) > range;
  const bool leftOut = Vec3::Magnitude(l) > range;
  Vector3 d = Vec3::zero;
  if (rightOut && leftOut) {
    // Feet out on opposite sides cancel: offsets of 1 and -1 average to 0, and the centre stays
    // put.
    d = (r + l) * 0.5f;
  } else {
    if (rightOut) d = r;
    if (leftOut) d = l;
  }
  const float length = Vec3::Magnitude(d);
  if (length <= 0.01f) return;
  const Vector3 step = (d / length) * speed;
  // Centre and object move by the same step, so the circle stays with the play area.
  center += step;
  transform()->SetPosition(own + step);
}
