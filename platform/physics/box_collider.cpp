/*
 * Turns the box's size and the object's scale into a Bullet box, new or rewritten in place; shape
 * and volume share one calculation of the half extents.
 */
#include "platform/physics/box_collider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_internal.h"

void BoxCollider::SetSize(const Vector3& s) {
  size_ = glm::abs(s);
  ShapeChanged();
}

namespace {
Vector3 HalfExtents(const Vector3& size, const Vector3& s) {
  Vector3 h = 0.5f * size * glm::abs(s);
  // A flat or zero-scaled axis still gets some thickness, so the volume stays above zero too.
  return glm::max(h, Vector3(kMinShapeSize));
}

// The margin lies inside the box; keep it small against thin boxes.
float Margin(const Vector3& h) { return std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})); }
}  // namespace

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vector3& scale) const {
  Vector3 h = HalfExtents(size_, scale);
  auto box = std::make_unique<btBoxShape>(ToBt(h));
  // A smallest half extent of 0.1 gives a margin of 0.02; from 0.2 upwards it stays 0.04.
  box->setMargin(Margin(h));
  return box;
}

bool BoxCollider::ResizeShape(btCollisionShape& shape, const Vector3& scale) const {
  if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  Vector3 h = HalfExtents(size_, scale);
  auto& box = static_cast<btBoxShape&>(shape);
  box = btBoxShape(ToBt(h));
  // The assignment above also replaced the margin.
  box.setMargin(Margin(h));
  return true;
}

float BoxCollider::Volume(const Vector3& scale) const {
  Vector3 h = HalfExtents(size_, scale);
  return 8.f * h.x * h.y * h.z;
}
