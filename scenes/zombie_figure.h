// The zombie template "Zombie": the humanoid figure in the zombie kit on the zombie controller
// (climb out, walk or crawl, attack, damage, two deaths), with its ZombieAnimatorControl and
// ZombieRagdoll on the root and a hit collider tagged "ZombiePart" with a ZombieColliderPart
// on every ragdoll part.
#pragma once

#include "platform/engine/prefab.h"

namespace ZombieFigure {
// Push of a ball's hit on the hit part: power × |impulse| newtons for one physics step. A
// ball at 15 m/s stopped by a thigh gives an impulse of about 8 N s: 2400 N for 0.01 s throws
// the 7 kg thigh back at about 3.5 m/s, the rest of the body following through its joints.
inline constexpr float kHitPower = 300.f;
inline constexpr float kHitRadius = 1.f;

Prefab Template();
}  // namespace ZombieFigure
