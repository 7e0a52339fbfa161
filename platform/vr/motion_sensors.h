// The phone's motion sensors, as the game reads them: the gyroscope's gravity and unbiased
// rotation rate and the compass's raw vector, each with an enable switch. On this machine they
// are derived from the head pose (VrRuntime's, fed once per frame by Advance) with noise that
// a setting turns off.
//
// Device axes: the readings are in the phone's own right-handed axes; the game's remapping
// turns them into the head's frame (x right, y up, z forward): gravity (g.x, g.y, -g.z), rate
// (-w.x, -w.y, w.z), compass heading (-r.y, r.x, -r.z). Units: gravity in g, rate in radians
// per second, compass in microtesla. The room's magnetic field is a setting (scene frame).
// A disabled sensor reads zero. Main thread only.
#pragma once

#include <cstdint>

#include "platform/math/vecmath.h"

struct MotionSettings {
  bool noise = true;
  uint64_t seed = 1;
  float gravityNoise = 0.004f;  // g, standard deviation per axis
  float rateNoise = 0.003f;     // rad/s
  float compassNoise = 0.4f;    // microtesla
  // Chosen so that a head looking along the scene's +z reads the compass's cross product with
  // gravity as forward.
  Vector3 magneticField{-20.f, -40.f, 0.f};
};

struct Gyroscope {
  bool enabled = false;
  Vector3 gravity() const;               // zero while disabled
  Vector3 rotationRateUnbiased() const;  // zero while disabled
};

struct Compass {
  bool enabled = false;
  Vector3 rawVector() const;  // zero while disabled
};

class MotionSensors {
 public:
  static void Configure(const MotionSettings& settings);  // also clears the state
  static const MotionSettings& Settings();
  static Gyroscope& gyro();
  static Compass& compass();
  // Takes a new head rotation (scene frame) after dt seconds and computes this frame's readings.
  static void Advance(const Quaternion& headRotation, float dt);
};
