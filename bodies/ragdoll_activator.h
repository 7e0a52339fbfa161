// Switches a figure's bone bodies between an animated figure (kinematic, each body back in the
// local pose it had at start) and a simulated ragdoll (dynamic), and makes them a ghost that
// passes through everything (colliders off) or solid again. Either switch leaves the colliders
// on: a standing keeper or wall player stops a ball as a lying one does.
//
// `ragdoll` is borrowed from the figure's model; each body has its collider on its own object.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/math/vecmath.h"

class Rigidbody;

class RagdollActivator : public Behaviour {
 public:
  // --- scene values --------------------------------------------------------------------
  std::vector<Ref<Rigidbody>> ragdoll;
  bool initStatus = false;  // state applied at start (true: simulated)

  // --- state -----------------------------------------------------------------------------
  std::vector<Vector3> rbPosition;     // local position of each body at start
  std::vector<Quaternion> rbRotation;  // local rotation of each body at start

  void Start() override;
  // True: a simulated ragdoll. False: the animated figure in its stored pose, at rest. Both
  // solid (a ghost again only through RagdollGhost).
  void RagdollActivation(bool status);
  // True: every collider off (a ghost); false: every collider on.
  void RagdollGhost(bool status);

 private:
  void RestorePose();
};
