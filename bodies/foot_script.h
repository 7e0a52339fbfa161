// A foot or knee object of the player's physical legs. Follows its pivot (the avatar's foot or
// knee) and keeps, from the tracked skeleton, a smoothed movement vector of its joint whose
// length is the foot's speed. The ball reads MoveSpeed() and MoveVector() on a "Foot" or
// "FootEdge" contact.
//
// Units of the movement vector: metres per ring span (NumberOfFrames physics steps), in the
// scene frame (the sensor's frame turned by the calibrated tilt), pointing from the newest
// sample back to the oldest, i.e. opposite to the motion. Negate it for the kick direction.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/math/vecmath.h"
#include "sensorlink/kept_pose.h"

class Collider;

class FootScript : public Behaviour {
 public:
  bool isRightLeg = true;    // right leg, else left
  bool isKnee = true;        // knee object, else foot object
  Collider* col = nullptr;   // own collider, taken at start (borrowed)
  Vector3 correct{0, 0, 0};  // play-area centre in x and z
  int index = 0;
  int NumberOfFrames = 1;  // ring length, at least 1 (scene)
  float instantVelocityFactor = 0.5f;
  std::vector<Vector3> FootPosition;  // ring of sampled joint positions, metres
  Vector3 instantVelocityVector{0, 0, 0};
  Ref<Transform> footPivot;  // the transform followed (scene; borrowed)

  // |instantVelocityVector|; logs "speed foot <value>" on every call.
  float FootSpeed();
  float MoveSpeed() { return FootSpeed(); }
  // instantVelocityVector turned by the scene's first AttackAngleSource (none: unturned).
  Vector3 MoveVector() const;

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider* other) override;
  void OnCollisionEnter(const Collision& c) override;

 private:
  std::string logLine_;
  KeptPosition place_;  // following the pivot
};
