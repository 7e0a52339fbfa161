// The game's one random generator. Seeded once per run (--seed); the same seed gives the same
// sequence on every machine.
#pragma once

#include <cstdint>

#include "platform/math/vecmath.h"

namespace Random {
void InitState(uint64_t seed);
uint64_t seed();
float value();  // uniform in [0, 1)
float Range(float minInclusive, float maxInclusive);
int Range(int minInclusive, int maxExclusive);  // returns min when max <= min
Vector3 insideUnitSphere();
Vector2 insideUnitCircle();
Vector3 onUnitSphere();
}  // namespace Random
