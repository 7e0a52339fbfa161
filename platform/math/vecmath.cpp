/*
 * Supplies interpolation, angle and rotation helpers for colours, numbers, vectors and quaternions
 * on top of glm. Angles go in and out in degrees and are converted to radians for glm and the
 * trigonometric calls. The interpolations clamp t to 0..1 unless their name says unclamped. Many
 * functions test for zero lengths or nearly parallel directions first, because dividing by such a
 * length would give NaN or an arbitrary axis.
 */
#include "platform/math/vecmath.h"

#include <algorithm>
#include <cmath>

Color Color::Lerp(const Color& a, const Color& b, float t) {
  t = Mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

namespace Mathf {
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends would divide by zero, so they give 0.
float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
float MoveTowards(float current, float target, float maxDelta) {
  // Returning the target itself prevents overshoot and makes arrival exact.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}
float Repeat(float t, float length) {
  // floor makes negative values wrap upwards: -30 with length 360 gives -30 + 360 = 330. The clamp
  // catches rounding just outside the range.
  return Clamp(t - std::floor(t / length) * length, 0.f, length);
}
float DeltaAngle(float current, float target) {
  // Gives the shorter turn, above -180 and up to 180: from 350 to 10 is 20, while from 10 to 350
  // wraps to 340 and becomes -20.
  float d = Repeat(target - current, 360.f);
  if (d > 180.f) d -= 360.f;
  return d;
}
float Sign(float v) { return v >= 0.f ? 1.f : -1.f; }
bool Approximately(float a, float b) {
  // The tolerance is relative for large values, about 0.001 at 1000, with a small fixed floor so
  // that values near zero can still match.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8 * Epsilon);
}
float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  // The curve 3t² - 2t³ is flat at both ends; t = 0.25 becomes 0.15625.
  t = -2.f * t * t * t + 3.f * t * t;
  return to * t + from * (1.f - t);
}
}  // namespace Mathf

namespace Vec3 {
float Angle(const Vector3& from, const Vector3& to) {
  float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
  if (denom < 1e-15f) return 0.f;
  // Rounding can push the cosine just past 1, where acos gives NaN.
  float c = Mathf::Clamp(Dot(from, to) / denom, -1.f, 1.f);
  return std::acos(c) * Mathf::Rad2Deg;
}
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  float a = Angle(from, to);
  // The axis decides the sign: (1, 0, 0) to (0, 1, 0) is 90 about (0, 0, 1) and -90 about (0, 0,
  // -1).
  return Dot(axis, Cross(from, to)) < 0.f ? -a : a;
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
// Turns the direction and blends the length separately: halfway from (2, 0, 0) to (0, 4, 0) is 45
// degrees round with length 3.
Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
  t = Mathf::Clamp01(t);
  float la = Magnitude(a), lb = Magnitude(b);
  // A vector of almost no length has no direction to turn, so the blend is straight.
  if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
  Vector3 da = a / la, db = b / lb;
  float angle = Angle(da, db) * Mathf::Deg2Rad;
  float length = la + (lb - la) * t;
  if (angle < 1e-5f) return Normalized(LerpUnclamped(da, db, t)) * length;
  Vector3 axis = Cross(da, db);
  if (SqrMagnitude(axis) < 1e-12f) {  // opposite: turn about any perpendicular
    // The helper axis must not be nearly parallel to da, or this cross product would vanish too.
    axis = Cross(da, std::fabs(da.x) < 0.9f ? Vec3::right : Vec3::up);
  }
  Quaternion q = glm::angleAxis(angle * t, Normalized(axis));
  return (q * da) * length;
}
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
  Vector3 d = target - current;
  float dist = Magnitude(d);
  // The zero test matters when maxDistanceDelta is negative, where coinciding points would
  // otherwise divide by zero. A negative step moves away from the target.
  if (dist <= maxDistanceDelta || dist == 0.f) return target;
  return current + d / dist * maxDistanceDelta;
}
Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
  float m = Magnitude(v);
  return m > maxLength ? v / m * maxLength : v;
}
Vector3 Project(const Vector3& v, const Vector3& onNormal) {
  float s = SqrMagnitude(onNormal);
  // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) on (2, 0,
  // 0) gives 6 / 4 * 2 = 3 along x.
  return s < 1e-15f ? Vector3(0.f) : onNormal * (Dot(v, onNormal) / s);
}
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
  return v - Project(v, planeNormal);
}
Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }
Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
  // The normal must have unit length; it is not normalised here.
  return direction - 2.f * Dot(normal, direction) * normal;
}
}  // namespace Vec3

namespace Quat {
namespace {
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.f);
  if (r < 0.f) r += 360.f;
  if (r >= 360.f) r -= 360.f;  // fmod can give 360 after rounding
  return r;
}
}  // namespace

Quaternion Euler(float x, float y, float z) {
  Quaternion qx = glm::angleAxis(x * Mathf::Deg2Rad, Vec3::right);
  Quaternion qy = glm::angleAxis(y * Mathf::Deg2Rad, Vec3::up);
  Quaternion qz = glm::angleAxis(z * Mathf::Deg2Rad, Vec3::forward);
  // The rightmost factor acts first: z, then x, then y. EulerAngles takes matrices apart in this
  // same order, so the two must change together.
  return qy * qx * qz;
}
Quaternion Euler(const Vector3& d) { return Euler(d.x, d.y, d.z); }

Vector3 EulerAngles(const Quaternion& q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // m[column][row]
  // For this turn order the element is -sin(x), so -0.5 means 30 degrees. Within about a quarter
  // degree of straight up or down, y and z can no longer be told apart.
  float r12 = m[2][1];
  float x, y, z;
  if (std::fabs(r12) < 0.99999f) {
    x = std::asin(-r12);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // looking straight up or down: put the whole turn into y
    x = r12 < 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  Vector3 n = Vec3::Normalized(axis);
  if (Vec3::SqrMagnitude(n) == 0.f) return identity;
  return glm::angleAxis(degrees * Mathf::Deg2Rad, n);
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = Vec3::Normalized(forward);
  if (Vec3::SqrMagnitude(f) == 0.f) return identity;
  Vector3 r = Vec3::Cross(up, f);
  // With up parallel to forward there is no sideways direction, so the shortest turn onto forward
  // is used.
  if (Vec3::SqrMagnitude(r) < 1e-12f) return FromToRotation(Vec3::forward, f);
  r = Vec3::Normalized(r);
  // The up vector is rebuilt at right angles to f and r, so the one passed in need only point
  // roughly upwards.
  Vector3 u = Vec3::Cross(f, r);
  glm::mat3 m(r, u, f);  // columns
  return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, hence the absolute value.
  float d = std::min(std::fabs(Dot(glm::normalize(a), glm::normalize(b))), 1.f);
  // The dot product gives half the angle, so it is doubled. Differences below about 0.16 degrees
  // count as 0, which makes RotateTowards finish on its target.
  return d > 1.f - 1e-6f ? 0.f : std::acos(d) * 2.f * Mathf::Rad2Deg;
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  Quaternion to = b;
  float c = Dot(a, b);
  // Flipping the sign keeps the rotation but takes the shorter way round.
  if (c < 0.f) {
    to = -b;
    c = -c;
  }
  // For nearly equal rotations sin(theta) gets too small to divide by, and a normalised straight
  // blend is close enough.
  if (c > 0.9995f) return glm::normalize(a + (to - a) * t);
  float theta = std::acos(Mathf::Clamp(c, -1.f, 1.f));
  float s = std::sin(theta);
  return glm::normalize(a * (std::sin((1 - t) * theta) / s) + to * (std::sin(t * theta) / s));
}
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  Quaternion to = Dot(a, b) < 0.f ? -b : b;
  return glm::normalize(a * (1 - t) + to * t);
}
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.f) return to;
  // Turns by a fraction of the angle: 30 of 90 degrees is t = 1/3. The cap at 1 prevents
  // overshoot.
  return SlerpUnclamped(from, to, std::min(1.f, maxDegrees / angle));
}
Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = Vec3::Normalized(from), b = Vec3::Normalized(to);
  if (Vec3::SqrMagnitude(a) == 0.f || Vec3::SqrMagnitude(b) == 0.f) return identity;
  float c = Vec3::Dot(a, b);
  if (c < -0.999999f) {  // opposite: half turn about any perpendicular axis
    // Crossing with right fails when a lies along it, so up is the second choice.
    Vector3 axis = Vec3::Cross(Vec3::right, a);
    if (Vec3::SqrMagnitude(axis) < 1e-6f) axis = Vec3::Cross(Vec3::up, a);
    return glm::angleAxis(Mathf::PI, Vec3::Normalized(axis));
  }
  Vector3 axis = Vec3::Cross(a, b);
  // (1 + cos, sin * axis) is the half-angle quaternion up to a factor, which normalising removes.
  // For opposite vectors all parts would be near zero, hence the branch above.
  return glm::normalize(Quaternion(1.f + c, axis.x, axis.y, axis.z));
}
Quaternion FromRows(const float m[9]) {
  // The input is row by row but glm takes columns, so m[0], m[3], m[6] form the first one. The
  // rows must describe a pure rotation.
  glm::mat3 c(m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]);  // columns
  return glm::normalize(glm::quat_cast(c));
}
}  // namespace Quat
