// Keeps its object turned by the inverse sensor tilt and a half turn, and spawns a ball when
// the primary pointer goes down (a screen tap). Frame tick.
#pragma once

#include "platform/engine/component.h"

class GearVrCalibration : public Behaviour {
 public:
  void Update() override;
};
