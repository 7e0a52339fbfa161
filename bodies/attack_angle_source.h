// The play direction the kick vectors are turned to: a rotation about the vertical axis by the
// current attack point's angle. The arcade's attack-point changer implements it; the feet find
// the scene's first one when they report their movement vector.
#pragma once

#include "platform/math/vecmath.h"

class AttackAngleSource {
 public:
  virtual ~AttackAngleSource() = default;
  virtual Quaternion Angle() = 0;
};
