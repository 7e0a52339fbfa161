// The surfaces of the play scenes: how the ball bounces off what it meets.
//
// The ball's bounce decides: it combines by the maximum (PhysicMaterial), so it keeps 0.6 of its
// normal speed off the grass, a head, the player's body, keepers and zombies (a size-5 ball
// dropped from 2 m on natural turf comes back up 0.6 to 1 m: 0.55 to 0.7 of its speed), and the
// header rule then multiplies what the bounce left. Aluminium posts and crossbar hardly give:
// 0.8. Everything else stays a plain surface, so the figures that fall on the grass (ragdolls,
// zombies) settle as they always have.
#pragma once

#include "platform/physics/physic_material.h"

namespace Surfaces {

inline constexpr float kBallBounciness = 0.6f;
inline constexpr float kPostBounciness = 0.8f;

inline PhysicMaterial Ball() {
  PhysicMaterial m;
  m.bounciness = kBallBounciness;
  m.bounceCombine = PhysicMaterialCombine::Maximum;
  return m;
}

inline PhysicMaterial Post() {
  PhysicMaterial m;
  m.bounciness = kPostBounciness;
  return m;
}

}  // namespace Surfaces
