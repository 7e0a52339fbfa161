// Makes its rigid body follow a pivot: whenever the body is more than minDistance from the
// pivot, it is moved to the pivot's position and rotation with the physics moves. Physics tick.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class Rigidbody;

class moveColliderScript : public Behaviour {
 public:
  Ref<Transform> pivot;  // scene; borrowed
  float minDistance = 0.001f;
  Rigidbody* rb = nullptr;  // own rigid body, taken at start

  void Start() override;
  void FixedUpdate() override;
};
