// Sets a transform's world position or rotation only when that would change something. The
// skeleton comes at the sensor's rate, slower than the frames, so the figures that follow it
// are often given the same pose again: a transform given the same value as last time, that
// nothing has moved since (neither it nor anything up its parent chain), is left as it is, so
// its world pose and those below it stay worked out. One keeper per transform: any other
// change of it (another keeper's too) counts as a move, and the next value is set again.
//
//   KeptPosition kept;
//   kept.Set(marker->transform(), target);  // moves it the first time only
//   kept.Set(marker->transform(), target);
#pragma once

#include <cstring>

#include "platform/engine/transform.h"
#include "platform/math/vecmath.h"

template <class V>
bool SameBits(const V& a, const V& b) {
  return std::memcmp(&a, &b, sizeof(V)) == 0;
}

// Local values need no memory: the transform holds them.
inline void SetLocalPositionIfChanged(Transform* t, const Vector3& p) {
  if (!SameBits(t->localPosition(), p)) t->SetLocalPosition(p);
}
inline void SetLocalRotationIfChanged(Transform* t, const Quaternion& q) {
  if (!SameBits(t->localRotation(), Quat::Normalize(q))) t->SetLocalRotation(q);
}
inline void SetLocalScaleIfChanged(Transform* t, const Vector3& s) {
  if (!SameBits(t->localScale(), s)) t->SetLocalScale(s);
}

template <class V>
class KeptPose {
 public:
  // Whether `value` is what was set last time on `t`, which has not moved since.
  bool Holds(const Transform* t, const V& value) const {
    return t == set_ && SameBits(value, value_) && t->worldVersion() == version_;
  }
  // Remembers what `t` was just given (call right after setting it).
  void Remember(const Transform* t, const V& value) {
    set_ = t;
    value_ = value;
    version_ = t->worldVersion();
  }

 private:
  const Transform* set_ = nullptr;
  V value_{};
  unsigned long long version_ = 0;
};

// A kept pose that sets itself through `set`.
template <class V, void (Transform::*set)(const V&)>
class KeptSetter : public KeptPose<V> {
 public:
  // Whether it was set (false: it already held the value).
  bool Set(Transform* t, const V& value) {
    if (this->Holds(t, value)) return false;
    (t->*set)(value);
    this->Remember(t, value);
    return true;
  }
};

using KeptPosition = KeptSetter<Vector3, &Transform::SetPosition>;
using KeptRotation = KeptSetter<Quaternion, &Transform::SetRotation>;

// A bar between two points is placed again only when its ends moved.
struct BarEnds {
  Vector3 from, along;
};
using KeptBar = KeptPose<BarEnds>;
