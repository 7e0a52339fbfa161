// The zombie's fall: on the frame after a hit asks for it, the ragdoll parts stop following the
// animation and fall under gravity; the part the ball hit is pushed away from the ball in
// proportion to the hit's impulse ("explosionAddForce"; "nodmg" when no part was recorded, as
// for a trigger hit or the end-of-game kill). ToHell freezes the body where it fell 4 s later
// and sinks it 0.45 units into the ground over 1.5 s.
//
// `allParts` are the figure's ragdoll bodies (borrowed; gone ones are skipped). Disabling the
// zombie's Animator and ZombieAnimatorControl while the ragdoll is wanted is done here.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/math/vecmath.h"

class Rigidbody;

class ZombieRagdoll : public Behaviour {
 public:
  std::vector<Ref<Rigidbody>> allParts;
  bool ragdollStatus = false;  // wanted
  bool ragdollActive = false;  // last applied
  float power = 10.f;
  float radius = 1.f;
  Vector3 ballPos{0.f};
  Vector3 ballVel{0.f};
  Ref<Rigidbody> dmgPart;

  void RagdollActivation();
  void RagdollActivation(const Vector3& pos, const Vector3& vel, Rigidbody* part);
  // Starts the sinking routine.
  void ZombieToEarth();
  // Freezes every part: no gravity, kinematic.
  void newRagdollActivate();

  void Update() override;
  std::string ClassName() const override { return "ZombieRagdoll"; }

 private:
  void Apply();
  Routine ToHell();
};
