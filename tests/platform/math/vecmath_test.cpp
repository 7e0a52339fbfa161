/*
 * Checks the rotation, vector and scalar helpers against results worked out by hand, with angles
 * in degrees. Vectors are compared component by component, while rotations are mostly compared by
 * the angle between them, so a test need not depend on how a quaternion or a set of Euler angles
 * is written. The tests share no state and can run in any order.
 */
#include "platform/math/vecmath.h"

#include <gtest/gtest.h>

namespace {
// The tolerance is absolute and applies to each component separately, so it suits the small values
// used here.
void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
// Angle measures the shorter way round, so q and -q, which turn vectors identically, count as
// equal. The limit is a hundredth of a degree.
bool SameRotation(const Quaternion& a, const Quaternion& b) { return Quat::Angle(a, b) < 0.01f; }

struct RotateCase {
  Vector3 euler;
  Vector3 in;
  Vector3 out;
};

TEST(VecMath, EulerTurnsZThenXThenY) {
  // The mixed rows pin the order. For {90, 90, 0}, x takes forward to down and y leaves it there;
  // with y first, forward would become right and x would leave it at right.
  const RotateCase cases[] = {
      {{0, 90, 0}, Vec3::forward, Vec3::right},
      {{0, -90, 0}, Vec3::forward, Vec3::left},
      {{90, 0, 0}, Vec3::forward, Vec3::down},
      {{0, 0, 90}, Vec3::right, Vec3::up},
      {{90, 90, 0}, Vec3::forward, Vec3::down},        // x first, then y
      {{0, 90, 90}, Vec3::up, Vec3::forward},          // z first: up -> left, then y: -> forward
      {{90, 0, 90}, Vec3::right, Vec3::forward},       // z: right -> up, then x: up -> forward
      {{0, 180, 0}, Vector3(1, 2, 3), Vector3(-1, 2, -3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    ExpectVec(Quat::Euler(c.euler) * c.in, c.out);
  }
}

TEST(VecMath, EulerAnglesReadBackInZeroTo360) {
  const Vector3 cases[][2] = {
      {{30, 200, 10}, {30, 200, 10}},
      {{-30, 0, 0}, {330, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}},
      {{10, 20, 370}, {10, 20, 10}},
      {{0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    Vector3 e = Quat::EulerAngles(Quat::Euler(c[0]));
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    ExpectVec(e, c[1], 2e-3f);
    // The comparison with 0 would accept -0.001, so the half-open range needs its own check.
    for (float a : {e.x, e.y, e.z}) {
      EXPECT_GE(a, 0.f);
      EXPECT_LT(a, 360.f);
    }
  }
  // Straight down: the turn about y survives, the rotation is the same.
  Quaternion q = Quat::Euler(90, 40, 0);
  // At x = 90 the y and z turns share an axis, so several angle triples give one rotation; the
  // angles themselves are not compared.
  EXPECT_TRUE(SameRotation(Quat::Euler(Quat::EulerAngles(q)), q));
}

TEST(VecMath, ProductAppliesRightOperandFirst) {
  Quaternion a = Quat::Euler(0, 90, 0), b = Quat::Euler(90, 0, 0);
  ExpectVec((a * b) * Vec3::forward, a * (b * Vec3::forward));
  ExpectVec((a * b) * Vec3::forward, Vec3::down);
  // Here a turns forward to right first, and b, turning about x, leaves it there.
  ExpectVec((b * a) * Vec3::forward, Vec3::right);
}

TEST(VecMath, LookRotation) {
  EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::right), Quat::Euler(0, 90, 0)));
  EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::forward), Quat::identity));
  Quaternion q = Quat::LookRotation(Vector3(0, 0, 1), Vec3::right);  // roll onto +X
  ExpectVec(q * Vec3::up, Vec3::right);
  // Roll is undetermined in this case, so only the forward direction is checked.
  ExpectVec(Quat::LookRotation(Vec3::up) * Vec3::forward, Vec3::up);  // forward parallel to up
  EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::zero), Quat::identity));
}

TEST(VecMath, AnglesAndInterpolation) {
  EXPECT_NEAR(Quat::Angle(Quat::identity, Quat::Euler(0, 90, 0)), 90.f, 1e-3f);
  EXPECT_NEAR(Quat::Angle(Quat::identity, Quat::Euler(0, 270, 0)), 90.f, 1e-3f);
  EXPECT_TRUE(SameRotation(Quat::Slerp(Quat::identity, Quat::Euler(0, 90, 0), 0.5f),
                           Quat::Euler(0, 45, 0)));
  EXPECT_TRUE(SameRotation(Quat::Slerp(Quat::identity, Quat::Euler(0, 90, 0), 2.f),
                           Quat::Euler(0, 90, 0)));  // clamped
  EXPECT_TRUE(SameRotation(Quat::RotateTowards(Quat::identity, Quat::Euler(0, 90, 0), 30.f),
                           Quat::Euler(0, 30, 0)));
  EXPECT_TRUE(SameRotation(Quat::RotateTowards(Quat::identity, Quat::Euler(0, 20, 0), 30.f),
                           Quat::Euler(0, 20, 0)));
  ExpectVec(Quat::FromToRotation(Vec3::forward, Vec3::up) * Vec3::forward, Vec3::up);
  // Opposite vectors have no unique turning axis, so only where forward lands is checked.
  ExpectVec(Quat::FromToRotation(Vec3::forward, Vec3::back) * Vec3::forward, Vec3::back);
  EXPECT_TRUE(SameRotation(Quat::Inverse(Quat::Euler(10, 20, 30)) * Quat::Euler(10, 20, 30),
                           Quat::identity));
}

TEST(VecMath, VectorHelpers) {
  // Halfway gives length (1 + 2) / 2 = 1.5 at 45 degrees; a straight blend, (0.5, 0, 1), would
  // miss both.
  Vector3 s = Vec3::Slerp(Vector3(1, 0, 0), Vector3(0, 0, 2), 0.5f);  // direction and length
  EXPECT_NEAR(Vec3::Magnitude(s), 1.5f, 1e-4f);
  EXPECT_NEAR(Vec3::Angle(s, Vec3::right), 45.f, 1e-2f);
  ExpectVec(Vec3::MoveTowards(Vec3::zero, Vector3(10, 0, 0), 3.f), Vector3(3, 0, 0));
  ExpectVec(Vec3::MoveTowards(Vec3::zero, Vector3(1, 0, 0), 3.f), Vector3(1, 0, 0));
  EXPECT_NEAR(Vec3::SignedAngle(Vec3::forward, Vec3::right, Vec3::up), 90.f, 1e-3f);
  EXPECT_NEAR(Vec3::SignedAngle(Vec3::forward, Vec3::left, Vec3::up), -90.f, 1e-3f);
  // A length this small counts as zero instead of being scaled up to 1.
  ExpectVec(Vec3::Normalized(Vector3(1e-7f, 0, 0)), Vec3::zero);
  ExpectVec(Vec3::ClampMagnitude(Vector3(3, 4, 0), 1.f), Vector3(0.6f, 0.8f, 0));
  ExpectVec(Vec3::ProjectOnPlane(Vector3(1, 2, 3), Vec3::up), Vector3(1, 0, 3));
  EXPECT_FLOAT_EQ(Mathf::Clamp(5.f, 0.f, 2.f), 2.f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(0.f, 10.f, 1.5f), 10.f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.f, 10.f), 20.f);
  EXPECT_FLOAT_EQ(Mathf::Repeat(-30.f, 360.f), 330.f);
}

TEST(VecMath, MatrixRowsToRotation) {
  // Rows of a turn by 90 degrees about Y: x -> -z... as a matrix applied to column vectors.
  Quaternion y90 = Quat::Euler(0, 90, 0);
  glm::mat3 m = glm::mat3_cast(y90);
  // glm indexes column first, so m[1][0] is row 0, column 1. Copying in memory order would give
  // the transpose, which is the turn by -90.
  float rows[9] = {m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]};
  EXPECT_TRUE(SameRotation(Quat::FromRows(rows), y90));
}
}  // namespace
