/*
 * Merges the friction or bounciness of two touching materials into one value, using a single
 * combine mode chosen from both sides.
 */
#include "platform/physics/physic_material.h"

#include <algorithm>

float CombinePhysicValues(float a, PhysicMaterialCombine modeA, float b,
                          PhysicMaterialCombine modeB) {
  // The mode later in the enum wins, so the enum's order is the priority. If both say Multiply,
  // 0.5 and 0.4 give 0.2.
  switch (std::max(modeA, modeB)) {
    case PhysicMaterialCombine::Average:
      return 0.5f * (a + b);
    case PhysicMaterialCombine::Minimum:
      return std::min(a, b);
    case PhysicMaterialCombine::Multiply:
      return a * b;
    case PhysicMaterialCombine::Maximum:
      return std::max(a, b);
  }
  return 0.5f * (a + b);
}

float PhysicMaterial::CombinedFriction(const PhysicMaterial& a, const PhysicMaterial& b) {
  return CombinePhysicValues(a.friction, a.frictionCombine, b.friction, b.frictionCombine);
}

float PhysicMaterial::CombinedBounciness(const PhysicMaterial& a, const PhysicMaterial& b) {
  return CombinePhysicValues(a.bounciness, a.bounceCombine, b.bounciness, b.bounceCombine);
}
