// The player's head in play without a sensor: a rigid body that follows the headset camera,
// 0.15 m up and `offset` forward in the camera's frame. Frame tick.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/math/vecmath.h"

class Rigidbody;

class HeadForVicoVRLessMode : public Behaviour {
 public:
  Rigidbody* rb = nullptr;  // own rigid body, taken at start
  float offset = 0;         // forward offset from the camera (scene)
  Ref<Transform> Camera;    // the headset camera (scene)
  Vector3 NewPosition{0, 0, 0};

  void Start() override;
  void Update() override;
};
