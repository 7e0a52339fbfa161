// A sphere of `radius` around the collider's centre.
#pragma once

#include "platform/physics/collider.h"

class SphereCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float r);  // negative values are taken as their size

 private:
  std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale) const override;
  float Volume(const Vector3& scale) const override;
  bool ResizeShape(btCollisionShape& shape, const Vector3& scale) const override;
  float radius_ = 0.5f;
};
