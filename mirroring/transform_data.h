// The viewer's target state of one synchronised object. All fields start at zero (the zero
// quaternion is no rotation: a target is only applied once a datagram has filled it).
#pragma once

#include "platform/math/vecmath.h"

struct TransformData {
  Vector3 pos{0.f};
  Quaternion rot{0.f, 0.f, 0.f, 0.f};  // (w, x, y, z) in GLM's constructor order
  Vector3 scale{0.f};
};
