// Turns its object with the headset: each frame, before the frame ticks, the object's local
// rotation becomes the VR runtime's head rotation (while the display runs). Put it on the VR
// camera; its parents carry the rig's placement and yaw corrections.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/engine.h"

class HeadPoseDriver : public Behaviour {
 public:
  // Takes the head rotation now.
  void Apply();
  void OnEnable() override;
  void OnDisable() override;
};

// The engine system that applies every enabled HeadPoseDriver in the input phase of the frame.
// The runner adds one per run; tests add their own.
class HeadTracking : public EngineSystem {
 public:
  void OnInput() override;
};
