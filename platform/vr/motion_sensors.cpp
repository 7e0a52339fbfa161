/*
 * Derives sensor readings from successive head rotations, all held in one static state. Configure
 * resets that state and takes a first reading; each Advance compares the new rotation with the
 * previous one, adds bias and noise in the head frame, and converts to device axes. The getters
 * return the latest result, or zero while disabled.
 */
#include "platform/vr/motion_sensors.h"

#include <cmath>
#include <random>

namespace {
struct MotionState {
  MotionSettings settings;
  Gyroscope gyro;
  Compass compass;
  Quaternion head{1, 0, 0, 0};
  bool hasHead = false;
  Vector3 gravity{0, -1, 0}, rate{0, 0, 0}, raw{0, 0, 0};
  Vector3 bias{0, 0, 0};  // head frame, rad/s
  std::mt19937_64 rng{1};
};

MotionState& S() {
  static MotionState s;
  return s;
}

Vector3 Noise(float sigma) {
  MotionState& s = S();
  if (!s.settings.noise || !(sigma > 0)) return {0, 0, 0};
  std::normal_distribution<float> n(0.f, sigma);
  float x = n(s.rng), y = n(s.rng), z = n(s.rng);
  return {x, y, z};
}

// Head frame (x right, y up, z forward) -> the phone's axes, the inverse of the game's remaps.
Vector3 GravityToDevice(const Vector3& g) { return {g.x, g.y, -g.z}; }
// A rotation axis takes the opposite signs to gravity because flipping z is a mirroring, which
// reverses the sense of turning.
Vector3 RateToDevice(const Vector3& w) { return {-w.x, -w.y, w.z}; }
Vector3 CompassToDevice(const Vector3& h) { return {h.y, -h.x, -h.z}; }
}  // namespace

Vector3 Gyroscope::gravity() const { return enabled ? S().gravity : Vector3{0, 0, 0}; }
Vector3 Gyroscope::rotationRateUnbiased() const { return enabled ? S().rate : Vector3{0, 0, 0}; }
Vector3 Compass::rawVector() const { return enabled ? S().raw : Vector3{0, 0, 0}; }

void MotionSensors::Configure(const MotionSettings& settings) {
  MotionState& s = S();
  // This also switches both sensors off, since their enable flags live in the state; references to
  // them stay valid.
  s = MotionState{};
  s.settings = settings;
  s.rng.seed(settings.seed);
  if (settings.noise) s.bias = settings.gyroBias;
  Advance(Quaternion{1, 0, 0, 0}, 0);
  // Forgets the placeholder identity pose, so the first real pose yields no turn instead of a jump
  // from identity.
  s.hasHead = false;
}

const MotionSettings& MotionSensors::Settings() { return S().settings; }
Gyroscope& MotionSensors::gyro() { return S().gyro; }
Compass& MotionSensors::compass() { return S().compass; }

void MotionSensors::Advance(const Quaternion& headRotation, float dt) {
  MotionState& s = S();
  Quaternion q = glm::normalize(headRotation);
  Quaternion inv = glm::inverse(q);
  Vector3 w{0, 0, 0};
  if (s.hasHead && dt > 0) {
    // Body-frame rate: q = previous * delta.
    Quaternion d = glm::normalize(glm::inverse(s.head) * q);
    // d and -d are the same rotation; a non-negative w selects the shorter way round, at most half
    // a turn.
    if (d.w < 0) d = -d;
    Vector3 axis{d.x, d.y, d.z};
    float len = glm::length(axis);
    float angle = 2.f * std::atan2(len, d.w);  // precise for small turns, unlike acos
    // A turn of 0.02 rad in 0.01 s gives 2 rad/s. Below the threshold the axis is undefined, so
    // the rate stays zero.
    if (len > 1e-7f) w = axis / len * (angle / dt);
  }
  s.head = q;
  s.hasHead = true;
  // The square root makes the spread independent of frame rate: four steps of 0.25 s wander as
  // far, statistically, as one of 1 s.
  if (dt > 0) s.bias += Noise(s.settings.gyroBiasWalk * std::sqrt(dt));
  s.gravity = GravityToDevice(inv * Vector3{0, -1, 0} + Noise(s.settings.gravityNoise));
  s.rate = RateToDevice(w + s.bias + Noise(s.settings.rateNoise));
  s.raw = CompassToDevice(inv * s.settings.magneticField + Noise(s.settings.compassNoise));
}
