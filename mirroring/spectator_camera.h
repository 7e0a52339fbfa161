// The viewer's view: follows the mirrored headset camera from behind and above, level with
// the ground, looking where the player looks. Late tick; `target` is borrowed and optional.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class SpectatorCamera : public Behaviour {
 public:
  std::string ClassName() const override { return "SpectatorCamera"; }
  Ref<Transform> target;
  float behind = 2.5f, above = 1.2f;  // metres

  void LateUpdate() override;
};
