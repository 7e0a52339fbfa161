/*
 * Converts a radius, a full height and an axis into Bullet capsules, whose own length counts only
 * the straight part between the caps. Creation, resizing and volume share that conversion, so they
 * agree on the scaled size.
 */
#include "platform/physics/capsule_collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/physics/physics_internal.h"

void CapsuleCollider::SetRadius(float r) {
  radius_ = std::fabs(r);
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  height_ = std::fabs(h);
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  // Checked before it is stored, because the axis later indexes the scale vector.
  if (axis < 0 || axis > 2)
    throw std::invalid_argument("capsule direction must be 0, 1 or 2, not " + std::to_string(axis));
  direction_ = axis;
  ShapeChanged();
}

namespace {
struct CapsuleSize {
  float radius;
  float cylinder;  // length of the straight part
};

CapsuleSize Scaled(float radius, float height, int axis, const Vector3& scale) {
  Vector3 s = glm::abs(scale);
  // The radius follows the larger scale across the axis, the height the scale along it. Radius 0.5
  // and height 2 along Y at scale (2, 3, 1) give radius 1, height 6 and a straight part of 4.
  float across = axis == 0   ? std::max(s.y, s.z)
                 : axis == 1 ? std::max(s.x, s.z)
                             : std::max(s.x, s.y);
  float r = std::max(kMinShapeSize, radius * across);
  float h = height * s[axis];
  return {r, std::max(0.f, h - 2.f * r)};
}
}  // namespace

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const Vector3& scale) const {
  CapsuleSize c = Scaled(radius_, height_, direction_, scale);
  if (direction_ == 0) return std::make_unique<btCapsuleShapeX>(c.radius, c.cylinder);
  if (direction_ == 2) return std::make_unique<btCapsuleShapeZ>(c.radius, c.cylinder);
  return std::make_unique<btCapsuleShape>(c.radius, c.cylinder);
}

bool CapsuleCollider::ResizeShape(btCollisionShape& shape, const Vector3& scale) const {
  // Bullet's X, Y and Z capsules share one shape type, so the up axis tells them apart and makes
  // the casts below valid.
  if (shape.getShapeType() != CAPSULE_SHAPE_PROXYTYPE ||
      static_cast<btCapsuleShape&>(shape).getUpAxis() != direction_)
    return false;
  CapsuleSize c = Scaled(radius_, height_, direction_, scale);
  if (direction_ == 0) {
    static_cast<btCapsuleShapeX&>(shape) = btCapsuleShapeX(c.radius, c.cylinder);
  } else if (direction_ == 2) {
    static_cast<btCapsuleShapeZ&>(shape) = btCapsuleShapeZ(c.radius, c.cylinder);
  } else {
    static_cast<btCapsuleShape&>(shape) = btCapsuleShape(c.radius, c.cylinder);
  }
  return true;
}

float CapsuleCollider::Volume(const Vector3& scale) const {
  CapsuleSize c = Scaled(radius_, height_, direction_, scale);
  // Cylinder plus sphere with pi * r * r factored out: radius 0.5 and a straight part of 1 give
  // about 1.309.
  return Mathf::PI * c.radius * c.radius * (c.cylinder + 4.f / 3.f * c.radius);
}
