/*
 * Turns the runtime's joints and vectors into engine ones, taking a rotation's forward from the
 * third matrix column and its up from the second.
 */
#include "sensorlink/nuitrack_utils.h"

namespace NuitrackUtils {
namespace {
Quaternion LookOrIdentity(const Vector3& forward, const Vector3& up) {
  // A forward this short, such as an all-zero column, gives no usable direction.
  if (Vec3::Magnitude(forward) < 0.01f) return Quat::identity;
  return Quat::LookRotation(forward, up);
}
}  // namespace

Vector3 ToVector3(const nuitrack::Vector3& v) { return {v.X, v.Y, v.Z}; }

Vector3 ToVector3(const nuitrack::Joint& joint) { return ToVector3(joint.Real); }

Quaternion ToQuaternion(const nuitrack::Joint& joint) {
  const auto& m = joint.Orient.Matrix;
  return LookOrIdentity({m[2], m[5], m[8]}, {m[1], m[4], m[7]});
}

Quaternion ToQuaternionMirrored(const nuitrack::Joint& joint) {
  const auto& m = joint.Orient.Matrix;
  return LookOrIdentity({m[2], -m[5], m[8]}, {-m[1], m[4], -m[7]});
}
}  // namespace NuitrackUtils
