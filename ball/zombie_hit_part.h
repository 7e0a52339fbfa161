// A zombie's hit part as the ball sees it: the ball calls it when it touches an object tagged
// "ZombiePart". The zombie's collider part implements it; the ball finds it on the touched
// object.
#pragma once

#include "platform/math/vecmath.h"

class ZombieHitPart {
 public:
  virtual ~ZombieHitPart() = default;
  // From a trigger contact.
  virtual void DealDamage(int damage) = 0;
  // From a collision: the ball's position and the collision's impulse.
  virtual void DealDamage(int damage, const Vector3& ballPosition, const Vector3& ballSpeed) = 0;
};
