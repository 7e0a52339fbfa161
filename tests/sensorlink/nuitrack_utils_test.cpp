// Joint conversions: positions unchanged in millimetres, rotations from the orientation's
// columns with the identity fallback.
#include "sensorlink/nuitrack_utils.h"

#include <gtest/gtest.h>

namespace {
// Checks NuitrackUtils on hand-built joints whose nine floats are stored row by row, so column c
// of row r is m[3 * r + c]. Each rotation test fills such a matrix, converts it and compares the
// result with an expected quaternion by the angle between them, which tolerates rounding.
// Positions are compared exactly instead.
nuitrack::Joint JointWithMatrix(std::array<float, 9> m) {
  nuitrack::Joint j;
  j.Orient.Matrix = m;
  return j;
}

void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
  EXPECT_LT(Quat::Angle(a, b), 0.01f)
      << "got (" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ")";
}

TEST(NuitrackUtils, ToVector3KeepsMillimetresExactly) {
  nuitrack::Joint j;
  j.Real = {100.f, 1500.f, 2000.f};
  Vector3 v = NuitrackUtils::ToVector3(j);
  EXPECT_EQ(v, Vector3(100.f, 1500.f, 2000.f));
  EXPECT_EQ(NuitrackUtils::ToVector3(nuitrack::Vector3{-3.5f, 0.25f, 7.f}),
            Vector3(-3.5f, 0.25f, 7.f));
}

TEST(NuitrackUtils, IdentityCases) {
  struct Case {
    const char* what;
    std::array<float, 9> m;
  };
  // The first row has forward (0, 0.005, 0) and the second a zero forward, so both take the
  // fallback. The third reaches identity through the real conversion.
  const Case cases[] = {
      {"forward too short", {1, 0, 0, 0, 1, 0.005f, 0, 0, 0}},
      {"zero matrix", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"unit axes", {1, 0, 0, 0, 1, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectSameRotation(NuitrackUtils::ToQuaternion(JointWithMatrix(c.m)), Quat::identity);
  }
}

TEST(NuitrackUtils, RotationIsTheLookRotationOfTheThirdAndSecondColumns) {
  // A joint turned 90 degrees about Y: its Z axis points along +X, Y stays up.
  Quaternion q = Quat::Euler(0, 90, 0);
  std::array<float, 9> m{};
  // For this q the columns are (0, 0, -1), (0, 1, 0) and (1, 0, 0), giving m[2] = 1, m[4] = 1 and
  // m[6] = -1.
  Vector3 cols[3] = {q * Vec3::right, q * Vec3::up, q * Vec3::forward};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[3 * r + c] = cols[c][r];
  Quaternion got = NuitrackUtils::ToQuaternion(JointWithMatrix(m));
  ExpectSameRotation(got, q);
  // Forward need not be unit length; up only steers the roll.
  std::array<float, 9> scaled{0, 0.2f, 3.f, 0, 2.f, 0, 0, 0.1f, 0};
  ExpectSameRotation(NuitrackUtils::ToQuaternion(JointWithMatrix(scaled)),
                     Quat::LookRotation({3, 0, 0}, {0.2f, 2, 0.1f}));
}

TEST(NuitrackUtils, MirroredNegatesUpXZAndForwardY) {
  std::array<float, 9> m{0, 0.3f, 0.5f, 0, 0.9f, 0.6f, 0, 0.1f, 0.62f};
  Quaternion got = NuitrackUtils::ToQuaternionMirrored(JointWithMatrix(m));
  ExpectSameRotation(got, Quat::LookRotation({0.5f, -0.6f, 0.62f}, {-0.3f, 0.9f, -0.1f}));
  EXPECT_GT(Quat::Angle(got, NuitrackUtils::ToQuaternion(JointWithMatrix(m))), 1.f);
  // Forward is (0, 0.004, 0.004), about 0.0057 long, which still counts as too short although up
  // is a unit vector.
  std::array<float, 9> tiny{0, 1, 0, 0, 0, 0.004f, 0, 0, 0.004f};
  ExpectSameRotation(NuitrackUtils::ToQuaternionMirrored(JointWithMatrix(tiny)), Quat::identity);
}
}  // namespace
