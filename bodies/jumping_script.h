// Throws a ragdoll towards a target point at start: every part becomes simulated, then the
// left, right and torso bodies get a velocity change of 6 x (target - body).
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class Rigidbody;

class JumpingScript : public Behaviour {
 public:
  Ref<Rigidbody> left, right, torso;         // scene; borrowed
  Ref<Transform> targetPoint;                // scene
  std::vector<Ref<Rigidbody>> ragdollParts;  // scene

  // Sets the kinematic flag of every part.
  void RagdollStatic(bool IsActive);
  void Start() override;
};
