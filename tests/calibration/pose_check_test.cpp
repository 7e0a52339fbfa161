// Recognition of the calibration poses and the angles measured at a success.
#include "calibration/pose_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// T-pose positions in checked-joint order: Head, Torso, LeftShoulder, LeftElbow, LeftWrist,
// RightShoulder, RightElbow, RightWrist (millimetres).
std::vector<Vector3> StraightT() {
  // Left is +x, up is +y, and a smaller z is nearer the sensor. Upper arms are 280 long and
  // forearms 270, all at shoulder height, so each bend below starts from a straight line.
  return {{0, 800, 2500},   {0, 350, 2500},    {200, 550, 2500},  {480, 550, 2500},
          {750, 550, 2500}, {-200, 550, 2500}, {-480, 550, 2500}, {-750, 550, 2500}};
}

// Turns a point about the z axis through the neck by `deg` (the whole arm line tilts).
Vector3 Roll(Vector3 p, float deg) {
  // The point midway between the shoulders. A positive angle raises the left arm and lowers the
  // right, which keeps both on one line.
  const Vector3 pivot{0, 550, 2500};
  return pivot + Quat::AngleAxis(deg, Vec3::forward) * (p - pivot);
}

// Bends the left forearm up by `deg` about the elbow.
std::vector<Vector3> LeftElbowBent(float deg) {
  auto p = StraightT();
  // Rotating the offset from the elbow keeps the forearm's length: at 90 degrees the wrist goes
  // from (750, 550) to (480, 820).
  p[4] = p[3] + Quat::AngleAxis(deg, Vec3::forward) * (p[4] - p[3]);
  return p;
}

struct TCase {
  std::string name;
  std::vector<Vector3> positions;
  bool recognised;
};

TEST(PoseCheck, TPoseTable) {
  std::vector<Vector3> diagonal;
  for (const Vector3& p : StraightT()) diagonal.push_back(Roll(p, 40));
  auto bothBent = LeftElbowBent(20);
  // This forearm points along -x, so the same positive angle lowers it: the wrist goes to about
  // (-734, 458) while the left one rises.
  bothBent[7] = bothBent[6] + Quat::AngleAxis(20, Vec3::forward) * (bothBent[7] - bothBent[6]);
  auto forward = StraightT();  // both forearms swung towards the sensor by 50 degrees
  forward[4] = forward[3] + Quat::AngleAxis(50, Vec3::up) * (forward[4] - forward[3]);
  auto hanging = StraightT();  // arms hanging
  // Both elbows stay perfectly straight here, so a check of the elbow angle alone would accept
  // this pose.
  hanging[3] = {200, 270, 2500};
  hanging[4] = {200, 0, 2500};
  hanging[6] = {-200, 270, 2500};
  hanging[7] = {-200, 0, 2500};
  const TCase cases[] = {
      {"straight", StraightT(), true},
      {"raised diagonally in one line", diagonal, true},
      {"elbow bent 20", LeftElbowBent(20), true},
      {"both elbows bent 20", bothBent, true},
      {"elbow bent 45", LeftElbowBent(45), false},
      {"elbow bent 90", LeftElbowBent(90), false},
      {"forearm swung forward 50", forward, false},
      {"arms hanging", hanging, false},
  };
  // All cases share the 30 degree limit. Bends of 20 and 45 lie well to either side of it, so the
  // exact edge is not fixed here.
  for (const TCase& c : cases)
    EXPECT_EQ(PoseCheck::Recognised(CalibrationType::TPose, c.positions, 30.f), c.recognised)
        << c.name;
}

// The same positions pass or fail by the limit alone, which shows that the argument is used.
TEST(PoseCheck, TighterAngleRejectsASmallBend) {
  EXPECT_TRUE(PoseCheck::Recognised(CalibrationType::TPose, LeftElbowBent(20), 30.f));
  EXPECT_FALSE(PoseCheck::Recognised(CalibrationType::TPose, LeftElbowBent(20), 5.f));
}

TEST(PoseCheck, RightHand90DegreesUTurnTable) {
  // Torso, Neck, RightShoulder, RightElbow, RightWrist.
  const Vector3 torso{0, 350, 2500}, neck{0, 600, 2500}, shoulder{-200, 550, 2500};
  // The angles come from the offsets. A wrist at (-96, 263) from the elbow leans 20 degrees from
  // upright, and an elbow at (-263, -96) in x and z from the shoulder points 20 degrees towards
  // the sensor.
  struct Case {
    std::string name;
    Vector3 elbow, wrist;
    bool recognised;
  } cases[] = {
      {"upper arm out, forearm up", {-480, 550, 2500}, {-480, 830, 2500}, true},
      {"forearm tilted 20 from upright", {-480, 550, 2500}, {-576, 813, 2500}, true},
      {"forearm straight out", {-480, 550, 2500}, {-750, 550, 2500}, false},
      {"upper arm raised 45", {-398, 748, 2500}, {-596, 946, 2500}, false},
      {"upper arm towards the sensor", {-200, 550, 2220}, {-200, 830, 2220}, false},
      {"upper arm 20 towards the sensor", {-463, 550, 2404}, {-463, 830, 2404}, true},
      {"upper arm 40 towards the sensor", {-414, 550, 2320}, {-414, 830, 2320}, false},
  };
  for (const Case& c : cases) {
    // The order has to be the one the check expects, since positions carry no joint names.
    const std::vector<Vector3> p{torso, neck, shoulder, c.elbow, c.wrist};
    EXPECT_EQ(PoseCheck::Recognised(CalibrationType::RightHand90DegreesUTurn, p, 30.f),
              c.recognised)
        << c.name;
  }
}

TEST(PoseCheck, ZeroLengthUpperArmIsNoPose) {
  // Shoulder and elbow coincide, so the upper arm has no direction to measure. The forearm is
  // upright as the pose wants, which leaves the upper arm as the reason to refuse.
  const std::vector<Vector3> p{
      {0, 350, 2500}, {0, 600, 2500}, {-200, 550, 2500}, {-200, 550, 2500}, {-200, 830, 2500}};
  EXPECT_FALSE(PoseCheck::Recognised(CalibrationType::RightHand90DegreesUTurn, p, 30.f));
}

TEST(PoseCheck, UnknownTypeIsNeverRecognised) {
  // A perfect T-pose is passed in, so only the type can cause the refusal. The joint list for such
  // a type still has eight entries.
  EXPECT_FALSE(PoseCheck::Recognised(static_cast<CalibrationType>(7), StraightT(), 30.f));
  EXPECT_EQ(PoseCheck::CheckedJoints(static_cast<CalibrationType>(7)).size(), 8u);
  EXPECT_EQ(PoseCheck::CheckedJoints(CalibrationType::RightHand90DegreesUTurn).size(), 5u);
}

TEST(PoseCheck, ArmYawIsZeroAlongXAndSignedWhenTurned) {
  EXPECT_NEAR(PoseCheck::ArmYaw(CalibrationType::TPose, StraightT()), 0.f, 1e-4f);
  // Left wrist nearer the sensor: the line turns; the yaw is -atan2(dz, dx).
  auto p = StraightT();
  // The wrists move to about (717, 2278) and (-717, 2722) in x and z, so dz/dx is -443/1433 and
  // the yaw is +0.3 radians, about 17.2 degrees. Shoulders and elbows stay on the old line, so the
  // exact result needs the wrists alone.
  p[4] = {750 * std::cos(0.3f), 550, 2500 - 750 * std::sin(0.3f)};
  p[7] = {-750 * std::cos(0.3f), 550, 2500 + 750 * std::sin(0.3f)};
  EXPECT_NEAR(PoseCheck::ArmYaw(CalibrationType::TPose, p), 0.3f * Mathf::Rad2Deg, 1e-3f);
  // The right arm runs along -x and still has to read 0, not 180. The upright forearm adds no
  // heading.
  const std::vector<Vector3> u{
      {0, 350, 2500}, {0, 600, 2500}, {-200, 550, 2500}, {-480, 550, 2500}, {-480, 830, 2500}};
  EXPECT_NEAR(PoseCheck::ArmYaw(CalibrationType::RightHand90DegreesUTurn, u), 0.f, 1e-4f);
}

TEST(PoseCheck, TiltsFromGravityAndSpine) {
  EXPECT_NEAR(PoseCheck::GravityTilt({0, -1, 0}), 0.f, 1e-5f);
  // Gravity leaning towards +z gives a negative tilt, so the sign is checked as well as the size.
  EXPECT_NEAR(PoseCheck::GravityTilt({0, -0.866f, 0.5f}), -30.f, 1e-2f);
  // The upper point comes first. It lies 250 higher and 100 farther from the sensor, which gives
  // about +21.8 degrees.
  EXPECT_NEAR(PoseCheck::SpineTilt({0, 600, 2600}, {0, 350, 2500}),
              std::atan2(100.f, 250.f) * Mathf::Rad2Deg, 1e-4f);
}

}  // namespace
