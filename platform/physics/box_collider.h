// A box of `size` (full edge lengths) around the collider's centre, aligned with the object.
#pragma once

#include "platform/physics/collider.h"

class BoxCollider final : public Collider {
 public:
  Vector3 size() const { return size_; }
  void SetSize(const Vector3& s);  // negative components are taken as their size

 private:
  std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale) const override;
  float Volume(const Vector3& scale) const override;
  bool ResizeShape(btCollisionShape& shape, const Vector3& scale) const override;
  Vector3 size_{1.f};
};
