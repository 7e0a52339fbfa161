// Position, rotation and scale of a scene object, relative to its parent.
//
// A pose is never made of numbers that are not finite (or beyond kMaxCoordinate, whose sums
// up a parent chain could overflow): a write of one is refused, the old pose kept, and the
// first refusal for an object is an error line in the log naming it.
#pragma once

#include <cmath>
#include <vector>

#include "platform/engine/component.h"
#include "platform/math/vecmath.h"

class Transform final : public Component {
 public:
  std::string ClassName() const override { return "Transform"; }

  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  static constexpr float kMaxCoordinate = 1e9f;  // metres, and a scale's factor
  void SetLocalPosition(const Vector3& p) {
    if (!Fits(p, "position")) return;
    localPosition_ = p;
    Moved();
  }
  void SetLocalRotation(const Quaternion& q) {
    if (!Fits(q)) return;
    localRotation_ = Quat::Normalize(q);
    Moved();
  }
  void SetLocalScale(const Vector3& s) {
    if (!Fits(s, "scale")) return;
    localScale_ = s;
    Moved();
  }
  Vector3 localEulerAngles() const { return Quat::EulerAngles(localRotation_); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quat::Euler(e)); }

  // World pose, kept from one change of the parent chain to the next.
  Vector3 position() const { return World().position; }
  Quaternion rotation() const { return World().rotation; }
  Vector3 lossyScale() const { return World().scale; }
  // Changes whenever the world pose is worked out again after a change of this transform or
  // of any up its parent chain (pose, scale, parent): equal values mean nothing moved.
  unsigned long long worldVersion() const { return World().version; }
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& q);
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
  Vector3 eulerAngles() const { return Quat::EulerAngles(rotation()); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quat::Euler(e)); }

  Vector3 forward() const { return rotation() * Vec3::forward; }
  Vector3 up() const { return rotation() * Vec3::up; }
  Vector3 right() const { return rotation() * Vec3::right; }
  void SetForward(const Vector3& f) { SetRotation(Quat::LookRotation(f)); }

  // Conversions between this object's local space and world space.
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const;  // rotation only
  Vector3 InverseTransformDirection(const Vector3& d) const;
  Vector3 TransformVector(const Vector3& v) const;  // rotation and scale
  Vector3 InverseTransformVector(const Vector3& v) const;

  void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vec3::up);
  void LookAt(const Transform& target, const Vector3& worldUp = Vec3::up);
  void Translate(const Vector3& d, bool worldSpace = false);
  void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);

  // Hierarchy. SetParent keeps the world pose when worldPositionStays is true. A cycle is
  // refused (throws std::logic_error).
  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  const std::vector<Transform*>& children() const { return children_; }
  Transform* Find(std::string_view childName) const;  // direct child by name, or "a/b" path
  Transform* root() const;
  bool IsChildOf(const Transform* other) const;  // true for itself too
  int GetSiblingIndex() const;

  Matrix4x4 localToWorldMatrix() const;

  // Grows with every change of any transform's pose or parent (main thread): a system that
  // mirrors the scene somewhere else compares it to see whether anything moved.
  static unsigned long long ChangeCount() { return changeCount_; }

 private:
  friend class GameObject;
  friend class Engine;
  // The world pose of this transform: rotation and scale (to the parent chain's product) and
  // the local-to-world linear part of its matrix (worked out on its first read).
  struct WorldPose {
    Vector3 position{0.f};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1.f};
    glm::mat3 linear{1.f};
    unsigned long long version = 0;
  };
  // World to local: linear * p + offset. A zero scale maps its axis to zero. Worked out on the
  // first inverse read after the world pose changed.
  struct InversePose {
    glm::mat3 linear{1.f};
    Vector3 offset{0.f};
    unsigned long long version = 0;  // the world version it was worked out for
  };
  const WorldPose& World() const {
    if (stale_) UpdateWorld();
    return world_;
  }
  const glm::mat3& Linear() const {
    World();
    if (linearStale_) UpdateLinear();
    return world_.linear;
  }
  const InversePose& Inverse() const {
    if (World().version != inverse_.version) UpdateInverse();
    return inverse_;
  }
  // Whether a pose value may be written; false (after the object's first error line) if not.
  bool Fits(const Vector3& v, const char* what) {
    if (std::fabs(v.x) <= kMaxCoordinate && std::fabs(v.y) <= kMaxCoordinate &&
        std::fabs(v.z) <= kMaxCoordinate)
      return true;
    return Refuse(what);
  }
  bool Fits(const Quaternion& q) {
    const float n = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
    if (n > 1e-12f && n <= 1e12f) return true;  // also false for a NaN or an infinity
    return Refuse("rotation");
  }
  bool Refuse(const char* what);
  void UpdateWorld() const;
  void UpdateLinear() const;
  void UpdateInverse() const;
  // A change of this pose or parent: counted, and the world poses below made stale.
  void Moved() {
    ++changeCount_;
    if (!stale_) MarkStale();
  }
  void MarkStale();

  // Stale implies every descendant stale too, so marking stops at a stale one.
  mutable bool stale_ = true;
  mutable bool linearStale_ = true;
  mutable WorldPose world_;
  mutable InversePose inverse_;
  Vector3 localPosition_{0.f};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1.f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  bool refusedPose_ = false;  // an unfit pose was refused (reported once)
  static inline unsigned long long changeCount_ = 0;
  static inline unsigned long long worldVersions_ = 0;
};
