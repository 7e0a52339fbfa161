/*
 * Builds, resizes and measures a Bullet sphere from one scaled radius, so shape and volume agree.
 */
#include "platform/physics/sphere_collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_internal.h"

void SphereCollider::SetRadius(float r) {
  radius_ = std::fabs(r);
  ShapeChanged();
}

namespace {
// A sphere can't stretch per axis, so the largest scale wins: radius 0.5 at scale (1, -3, 2) gives
// 1.5, never below kMinShapeSize.
float ScaledRadius(float r, const Vector3& s) {
  return std::max(kMinShapeSize, r * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}));
}
}  // namespace

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const Vector3& scale) const {
  return std::make_unique<btSphereShape>(ScaledRadius(radius_, scale));
}

bool SphereCollider::ResizeShape(btCollisionShape& shape, const Vector3& scale) const {
  // The cast below is valid only for a sphere.
  if (shape.getShapeType() != SPHERE_SHAPE_PROXYTYPE) return false;
  static_cast<btSphereShape&>(shape).setUnscaledRadius(ScaledRadius(radius_, scale));
  return true;
}

float SphereCollider::Volume(const Vector3& scale) const {
  float r = ScaledRadius(radius_, scale);
  return 4.f / 3.f * Mathf::PI * r * r * r;
}
