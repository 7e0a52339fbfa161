// How a collider's surface meets another: its friction and bounciness, and how the two
// surfaces of a contact combine their values.
//
// For each contact the two colliders' values are combined by the combine mode of higher rank
// (Average < Minimum < Multiply < Maximum), so a ball that says Maximum bounces at its own
// value off any surface. The defaults are a plain surface: no bounce, and a friction of 0.36,
// the grip two surfaces have always had in our world (the tuned scenes rely on it); both
// averaged.
//
// A plain value: a collider keeps its own copy (Collider::SetMaterial), so changing a material
// after handing it over changes nothing until it is set again.
#pragma once

enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

struct PhysicMaterial {
  float friction = 0.36f;  // Coulomb coefficient, 0 (ice) and up
  float bounciness = 0.f;  // share of the normal speed kept in a bounce, 0 to 1
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

  // The pair's friction and bounciness.
  static float CombinedFriction(const PhysicMaterial& a, const PhysicMaterial& b);
  static float CombinedBounciness(const PhysicMaterial& a, const PhysicMaterial& b);
};

// Combines two values by the higher-ranked of the two modes.
float CombinePhysicValues(float a, PhysicMaterialCombine modeA, float b,
                          PhysicMaterialCombine modeB);
