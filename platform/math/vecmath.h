// Vectors and rotations: GLM types with the game's conventions on top.
//
// Frame: Y up, Z forward, metres. Euler(x, y, z) in degrees turns by z about Z, then x about
// X, then y about Y (q = qy * qx * qz); Euler angles read back lie in [0, 360). a * b applies
// b first; q * v rotates v. LookRotation(f, u) turns +Z onto f and +Y as close as possible
// onto u.
#pragma once

#ifndef GLM_FORCE_CTOR_INIT
#define GLM_FORCE_CTOR_INIT
#endif
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  bool operator==(const Color&) const = default;
  static Color Lerp(const Color& a, const Color& b, float t);
};

// Scalar helpers with the usual game-engine meanings.
namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Rad2Deg = 57.29578f;
inline constexpr float Deg2Rad = 0.017453292f;
inline constexpr float Epsilon = 1.17549435e-38f;
float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);             // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);      // clamped to [0, 1]
float MoveTowards(float current, float target, float maxDelta);
float Repeat(float t, float length);               // into [0, length)
float DeltaAngle(float current, float target);     // shortest signed difference, degrees
float Sign(float v);                               // 1 for v >= 0, else -1
bool Approximately(float a, float b);
float SmoothStep(float from, float to, float t);
}  // namespace Mathf

namespace Vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 down{0, -1, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 back{0, 0, -1};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 left{-1, 0, 0};
inline float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
inline float Magnitude(const Vector3& v) { return std::sqrt(glm::dot(v, v)); }
inline Vector3 Normalized(const Vector3& v) {  // zero for vectors shorter than 1e-5
  float m = Magnitude(v);
  return m > 1e-5f ? v / m : Vector3(0.f);
}
inline float Distance(const Vector3& a, const Vector3& b) { return Magnitude(a - b); }
inline float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
inline Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
float Angle(const Vector3& from, const Vector3& to);  // unsigned, degrees
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);  // t clamped
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
// Interpolates direction (on the great circle) and length separately; t clamped.
Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
Vector3 Project(const Vector3& v, const Vector3& onNormal);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
Vector3 Scale(const Vector3& a, const Vector3& b);
Vector3 Reflect(const Vector3& direction, const Vector3& normal);
}  // namespace Vec3

namespace Quat {
inline const Quaternion identity{1, 0, 0, 0};
Quaternion Euler(float x, float y, float z);  // degrees
Quaternion Euler(const Vector3& degrees);
Vector3 EulerAngles(const Quaternion& q);  // each in [0, 360)
Quaternion AngleAxis(float degrees, const Vector3& axis);
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::up);
float Angle(const Quaternion& a, const Quaternion& b);  // degrees, 0 to 180
inline float Dot(const Quaternion& a, const Quaternion& b) { return glm::dot(a, b); }
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);  // normalised, t clamped
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
inline Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }
inline Quaternion Normalize(const Quaternion& q) { return glm::normalize(q); }
// Builds a rotation from a 3x3 matrix given row by row (as the sensor's orientations are).
Quaternion FromRows(const float m[9]);
}  // namespace Quat
