/*
 * Computes new world directions for the bones and applies each as a shortest-arc turn multiplied
 * in front of the current rotation, so a bone's own twist is carried along. Both solvers work from
 * the parent down and read positions or rotations again after turning it, which relies on the
 * child transforms following at once. Degenerate input leaves the pose as it was.
 */
#include "platform/animation/limb_ik.h"

#include <algorithm>
#include <cmath>

namespace {
// The part of v across `axis` (a unit vector), normalised; zero when v lies along it.
Vector3 Across(const Vector3& v, const Vector3& axis) {
  return Vec3::Normalized(v - axis * Vec3::Dot(v, axis));
}

// Up has no part across a vertical axis; forward serves then.
Vector3 AnyPerpendicular(const Vector3& axis) {
  Vector3 p = Across(Vec3::up, axis);
  return Vec3::SqrMagnitude(p) > 0.f ? p : Across(Vec3::forward, axis);
}
}  // namespace

void SolveTwoBone(Transform& upper, Transform& middle, const Transform& end, const Vector3& target,
                  const Vector3& hint, float maxBendDeg) {
  const Vector3 up = upper.position();
  const Vector3 mid = middle.position();
  const Vector3 tip = end.position();
  const float a = Vec3::Distance(up, mid);
  const float b = Vec3::Distance(mid, tip);
  const Vector3 toTarget = target - up;
  const float reach = Vec3::Magnitude(toTarget);
  // These lengths become divisors below.
  if (a < 1e-5f || b < 1e-5f || reach < 1e-5f) return;
  const Vector3 dir = toTarget / reach;

  // The middle joint's interior angle lies in [180 - maxBend, 180]: that bounds the distance.
  const float interiorMin = (180.f - std::clamp(maxBendDeg, 0.f, 179.f)) * Mathf::Deg2Rad;
  // Law of cosines: with a = b = 0.3 and a bend of up to 150 degrees, the interior angle is at
  // least 30 and dMin about 0.155.
  const float dMin = std::sqrt(std::max(0.f, a * a + b * b - 2.f * a * b * std::cos(interiorMin)));
  const float d = std::clamp(reach, dMin, (a + b) * 0.99999f);

  // Keep the limb's own bend plane; a straight limb bends towards the hint.
  const Vector3 off = (mid - up) - dir * Vec3::Dot(mid - up, dir);
  const float offLength = Vec3::Magnitude(off);
  // A middle joint less than 1% of the upper length off the line has no dependable bend direction.
  Vector3 bend = offLength > 0.01f * a ? off / offLength : Across(hint, dir);
  if (Vec3::SqrMagnitude(bend) == 0.f) bend = AnyPerpendicular(dir);

  // Angle at the upper joint: a = b = d gives cosA 0.5, so the upper bone leaves the target line
  // by 60 degrees.
  const float cosA = std::clamp((a * a + d * d - b * b) / (2.f * a * d), -1.f, 1.f);
  const float sinA = std::sqrt(std::max(0.f, 1.f - cosA * cosA));
  const Vector3 newMid = up + (dir * cosA + bend * sinA) * a;
  const Vector3 newTip = up + dir * d;

  upper.SetRotation(Quat::FromToRotation(mid - up, newMid - up) * upper.rotation());
  // The first turn has carried the end bone along, so its old position no longer holds.
  const Vector3 tipNow = end.position();
  middle.SetRotation(Quat::FromToRotation(tipNow - newMid, newTip - newMid) * middle.rotation());
}

void LookAt(Transform* neck, Transform& head, const Vector3& faceAxisLocal,
            const Vector3& reference, const Vector3& target, float weight, float coneDeg) {
  // Written this way round, the test also turns away NaN.
  if (!(weight > 0.f)) return;
  Vector3 want = Vec3::Normalized(target - head.position());
  if (Vec3::SqrMagnitude(want) == 0.f) return;
  const Vector3 ref = Vec3::Normalized(reference);
  const float off = Vec3::Angle(ref, want);
  // Stops at the cone's edge: 90 degrees off with a 60 degree cone goes two thirds of the way.
  if (off > coneDeg && off > 0.f) want = Vec3::Normalized(Vec3::Slerp(ref, want, coneDeg / off));
  const Vector3 face = Vec3::Normalized(head.rotation() * faceAxisLocal);
  const Vector3 goal = Vec3::Normalized(Vec3::Slerp(face, want, std::min(weight, 1.f)));
  if (neck) {
    const Quaternion turn = Quat::FromToRotation(face, goal);
    // The neck takes 40% of the turn; the head then covers what remains, measured from where the
    // neck left it.
    neck->SetRotation(Quat::Slerp(Quat::identity, turn, 0.4f) * neck->rotation());
  }
  const Vector3 faceNow = Vec3::Normalized(head.rotation() * faceAxisLocal);
  head.SetRotation(Quat::FromToRotation(faceNow, goal) * head.rotation());
}
