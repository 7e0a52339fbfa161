// Copies the shared phone-orientation estimate (IMURotation::Instance, taken at start; made if
// there is none) into its own object's local rotation after every frame.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class IMURotation;

class IMURotationFollower : public Behaviour {
 public:
  Ref<IMURotation> imuRotation;
  void Start() override;
  void LateUpdate() override;
};
