// A ragdoll on a figure's bones: the builder gives each listed bone a rigid body and a capsule
// or box collider on the bone's own object, and joins it to its parent bone's body with a
// CharacterJoint or a HingeJoint. Build the figure in its rest pose first.
//
// The Ragdoll component (on the figure's root object) switches the bodies between kinematic
// (they follow the bones as the animation moves them) and simulated (the bones follow the
// bodies), and restores the bones to the pose saved at build time (or by SavePose).
//
// Ownership: the bodies, colliders and joints belong to the bone objects; the Ragdoll borrows
// them and skips any that are gone. Main thread only, like the rest of the physics layer.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/math/vecmath.h"

class Collider;
class Joint;
class Rigidbody;
class Transform;

struct RagdollBone {
  Transform* bone = nullptr;  // borrowed; must lie under the figure
  int parent = -1;            // index in the list of the body it hangs from; -1 for the root
  enum class Shape { Capsule, Box } shape = Shape::Capsule;
  Vector3 center{0.f};   // in the bone's space
  float radius = 0.05f;  // capsule
  float height = 0.3f;   // capsule, ends included
  int direction = 1;     // capsule axis: 0 x, 1 y, 2 z
  Vector3 size{0.2f};    // box
  float mass = 1.f;
  enum class JointKind { Character, Hinge } joint = JointKind::Character;
  Vector3 axis{1, 0, 0};  // joint axes in the bone's space (joint.h)
  Vector3 swingAxis{0, 1, 0};
  float twist = 20.f, swing1 = 30.f, swing2 = 30.f;  // CharacterJoint limits, degrees
  float minAngle = 0.f, maxAngle = 140.f;            // HingeJoint limits, degrees
};

class Ragdoll final : public Component {
 public:
  std::string ClassName() const override { return "Ragdoll"; }

  // Builds the bodies, colliders and joints of `bones` (parents listed before children, the
  // first bone the root) and a Ragdoll on `figure` holding them, kinematic, with the current
  // pose saved. Unless `selfCollision`, the bones pass through each other (only their joints
  // hold them together), so that a pose with crossed arms cannot burst apart. A parent index
  // that does not point back in the list throws std::invalid_argument.
  static Ragdoll* Build(GameObject& figure, const std::vector<RagdollBone>& bones,
                        bool selfCollision = false);

  // The bodies in the order of the list given to Build (gone ones are null).
  std::vector<Rigidbody*> bodies() const;
  std::vector<Joint*> joints() const;

  // Simulated: bodies fall under gravity and their joints; kinematic: they follow the bones.
  // Switching keeps the pose (no jump); a body starts simulated at rest.
  void SetSimulated(bool on);
  bool simulated() const { return simulated_; }
  void SetCollidersEnabled(bool on);

  // Remembers the bones' local poses; RestorePose puts them back and stops every body.
  void SavePose();
  void RestorePose();

 private:
  struct Part {
    Ref<Transform> bone;
    Ref<Rigidbody> body;
    Ref<Collider> collider;
    Ref<Joint> joint;
    Vector3 localPosition{0.f};
    Quaternion localRotation{1, 0, 0, 0};
  };
  std::vector<Part> parts_;
  bool simulated_ = false;
};
