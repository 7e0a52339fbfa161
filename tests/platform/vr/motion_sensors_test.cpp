#include "platform/vr/motion_sensors.h"

#include <gtest/gtest.h>

namespace {

// The game's remaps of the device readings into the head's frame.
Vector3 Gravity(const Vector3& g) { return {g.x, g.y, -g.z}; }
Vector3 Rate(const Vector3& w) { return {-w.x, -w.y, w.z}; }
Vector3 Heading(const Vector3& r) { return {-r.y, r.x, -r.z}; }

class MotionSensorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MotionSettings s;
    s.noise = false;
    MotionSensors::Configure(s);
    MotionSensors::gyro().enabled = true;
    MotionSensors::compass().enabled = true;
  }
};

TEST_F(MotionSensorsTest, GravityFollowsTheHeadsPitch) {
  MotionSensors::Advance(Quat::identity, 0.016f);
  Vector3 g = Gravity(MotionSensors::gyro().gravity());
  EXPECT_NEAR(g.y, -1, 1e-5f);
  EXPECT_NEAR(g.z, 0, 1e-5f);
  // Looking 30 degrees down: gravity leans towards the head's forward.
  MotionSensors::Advance(Quat::Euler(30, 0, 0), 0.016f);
  g = Gravity(MotionSensors::gyro().gravity());
  EXPECT_NEAR(g.z, std::sin(glm::radians(30.f)), 1e-4f);
  EXPECT_NEAR(g.y, -std::cos(glm::radians(30.f)), 1e-4f);
}

TEST_F(MotionSensorsTest, RotationRateIsTheHeadsTurnPerSecond) {
  MotionSensors::Advance(Quat::identity, 0.01f);
  MotionSensors::Advance(Quat::Euler(0, 1, 0), 0.01f);  // 1 degree in 10 ms about the vertical
  Vector3 w = Rate(MotionSensors::gyro().rotationRateUnbiased());
  EXPECT_NEAR(w.y, glm::radians(100.f), 1e-3f);
  EXPECT_NEAR(w.x, 0, 1e-4f);
  // Integrated the game's way (rotation * Euler(w dt in degrees)), it follows the head.
  Quaternion est = Quat::identity;
  Quaternion head = Quat::identity;
  MotionSensors::Advance(head, 0.01f);
  for (int i = 0; i < 200; ++i) {
    head = head * Quat::Euler(0.15f, 0.25f, 0.05f);
    MotionSensors::Advance(head, 0.01f);
    Vector3 r = Rate(MotionSensors::gyro().rotationRateUnbiased());
    est = est * Quat::Euler(r * 0.01f * 57.29578f);
  }
  EXPECT_LT(Quat::Angle(est, head), 0.2f);
}

TEST_F(MotionSensorsTest, CompassAndGravityGiveTheHeadsOrientationFromNorth) {
  // The estimator's start: inverse of the look rotation of cross(heading, gravity) and -gravity.
  // North lies behind the sensor, so a head facing the sensor (Y180 in the scene) reads the
  // identity and every other head its turn away from that.
  const Quaternion facingSensor = Quat::Euler(0, 180, 0);
  for (Quaternion head :
       {facingSensor, Quat::identity, Quat::Euler(0, 40, 0), Quat::Euler(-20, 120, 5)}) {
    MotionSensors::Advance(head, 0.016f);
    Vector3 h = Heading(MotionSensors::compass().rawVector());
    Vector3 g = Gravity(MotionSensors::gyro().gravity());
    Quaternion est = Quat::Inverse(Quat::LookRotation(Vec3::Normalized(Vec3::Cross(h, g)), -g));
    EXPECT_LT(Quat::Angle(est, Quat::Inverse(facingSensor) * head), 0.05f);
  }
  // The field dips into the floor, as the earth's does.
  MotionSensors::Advance(facingSensor, 0.016f);
  EXPECT_LT(Vec3::Dot(Heading(MotionSensors::compass().rawVector()), Vec3::up), -10.f);
}

TEST_F(MotionSensorsTest, TheRateDriftsWhileTheHeadIsStill) {
  MotionSettings s;
  s.rateNoise = 0;
  s.gyroBiasWalk = 0;
  MotionSensors::Configure(s);
  MotionSensors::gyro().enabled = true;
  const Quaternion head = Quat::Euler(0, 180, 0);
  MotionSensors::Advance(head, 0.01f);
  MotionSensors::Advance(head, 0.01f);
  Vector3 w = Rate(MotionSensors::gyro().rotationRateUnbiased());
  EXPECT_LT(Vec3::Distance(w, s.gyroBias), 1e-6f);
  // Integrated for a minute, the bias alone turns the estimate by well over 15 degrees.
  Quaternion est = head;
  for (int i = 0; i < 6000; ++i) {
    MotionSensors::Advance(head, 0.01f);
    est = est * Quat::Euler(Rate(MotionSensors::gyro().rotationRateUnbiased()) * 0.01f * 57.29578f);
  }
  EXPECT_GT(Quat::Angle(est, head), 15.f);
  // The bias wanders (seeded): two runs with the same seed agree, another seed differs.
  auto wandered = [](uint64_t seed) {
    MotionSettings m;
    m.seed = seed;
    m.rateNoise = 0;
    MotionSensors::Configure(m);
    MotionSensors::gyro().enabled = true;
    for (int i = 0; i < 600; ++i) MotionSensors::Advance(Quat::identity, 0.01f);
    return Rate(MotionSensors::gyro().rotationRateUnbiased()) - m.gyroBias;
  };
  Vector3 a = wandered(3), b = wandered(3), c = wandered(4);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_GT(Vec3::Magnitude(a), 1e-5f);
  EXPECT_LT(Vec3::Magnitude(a), 0.01f);
}

TEST_F(MotionSensorsTest, DisabledSensorsReadZeroAndNoiseIsSeeded) {
  MotionSensors::gyro().enabled = false;
  MotionSensors::compass().enabled = false;
  MotionSensors::Advance(Quat::Euler(10, 0, 0), 0.016f);
  EXPECT_EQ(MotionSensors::gyro().gravity(), Vector3(0, 0, 0));
  EXPECT_EQ(MotionSensors::compass().rawVector(), Vector3(0, 0, 0));
  auto run = [](uint64_t seed) {
    MotionSettings s;
    s.seed = seed;
    MotionSensors::Configure(s);
    MotionSensors::gyro().enabled = true;
    MotionSensors::Advance(Quat::identity, 0.016f);
    return MotionSensors::gyro().gravity();
  };
  Vector3 a = run(5), b = run(5), c = run(6);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_NEAR(glm::length(a), 1, 0.05f);
  EXPECT_NE(a, Vector3(0, -1, 0));
}

}  // namespace
