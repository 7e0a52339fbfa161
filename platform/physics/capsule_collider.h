// A capsule around the collider's centre: `height` is the full length including both caps, along
// the object's axis `direction` (0 = X, 1 = Y, 2 = Z). A height below twice the radius gives a
// sphere.
#pragma once

#include "platform/physics/collider.h"

class CapsuleCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float r);
  float height() const { return height_; }
  void SetHeight(float h);
  int direction() const { return direction_; }
  void SetDirection(int axis);  // 0, 1 or 2; anything else throws std::invalid_argument

 private:
  std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale) const override;
  float Volume(const Vector3& scale) const override;
  bool ResizeShape(btCollisionShape& shape, const Vector3& scale) const override;
  float radius_ = 0.5f;
  float height_ = 2.f;
  int direction_ = 1;
};
