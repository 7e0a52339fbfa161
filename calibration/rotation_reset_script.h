// A companion of SensorRotation with no effect at run time: nothing happens at start, and the
// routine ResetRotation, which nothing starts, turns the view around after two ends of frame
// (SetBaseRotation(Y180) on its own object's SensorRotation, or the warning "Sensor rotation
// not found").
#pragma once

#include "platform/engine/component.h"

class RotationResetScript : public Behaviour {
 public:
  void Start() override {}
  Routine ResetRotation();
};
