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
  return glm::max(h, Vector3(kMinShapeSize));
}
}  // namespace

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vector3& scale) const {
  Vector3 h = HalfExtents(size_, scale);
  auto box = std::make_unique<btBoxShape>(ToBt(h));
  // The margin lies inside the box; keep it small against thin boxes.
  box->setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
  return box;
}

float BoxCollider::Volume(const Vector3& scale) const {
  Vector3 h = HalfExtents(size_, scale);
  return 8.f * h.x * h.y * h.z;
}
