// The phone's motion sensors, as the game reads them: the gyroscope's gravity and unbiased
// rotation rate and the compass's raw vector, each with an enable switch. On this machine they
// are derived from the head pose (VrRuntime's, fed once per frame by Advance) with the flaws of
// a phone's sensors: white noise on every reading and a slowly wandering bias on the rotation
// rate (the drift that a fusion's gravity levelling and compass correction must hold). A
// setting turns the flaws off; they are seeded, so a run repeats.
//
// Device axes: the readings are in the phone's own right-handed axes; the game's remapping
// turns them into the head's frame (x right, y up, z forward): gravity (g.x, g.y, -g.z), rate
// (-w.x, -w.y, w.z), compass heading (-r.y, r.x, -r.z). Units: gravity in g, rate in radians
// per second, compass in microtesla. The room's magnetic field is a setting (scene frame): it
// points to a fixed north and down into the floor, as the earth's does. A disabled sensor
// reads zero. Main thread only.
#pragma once

#include <cstdint>

#include "platform/math/vecmath.h"

struct MotionSettings {
  bool noise = true;  // noise and drift; off, the readings are exact
  uint64_t seed = 1;
  float gravityNoise = 0.004f;  // g, standard deviation per axis
  float rateNoise = 0.003f;     // rad/s
  float compassNoise = 0.4f;    // microtesla
  // The rate's bias at the start, head frame (about 0.45 degrees a second, 0.3 of it in yaw),
  // and how fast it wanders (a random walk, rad/s per square root of a second).
  Vector3 gyroBias{0.004f, 0.0055f, -0.003f};
  float gyroBiasWalk = 0.0004f;
  // North lies behind the sensor: a head looking at the sensor (along the scene's -z) reads
  // the compass's cross product with gravity as its forward, and the field dips 63 degrees.
  Vector3 magneticField{20.f, -40.f, 0.f};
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
