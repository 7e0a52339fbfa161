// The viewer's view: follows the mirrored headset camera from behind and above, looking where
// the player looks along the ground, like the player's third-person view. Late tick; `target` is
// borrowed and optional.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/render/camera.h"

class SpectatorCamera : public Behaviour {
 public:
  std::string ClassName() const override { return "SpectatorCamera"; }
  Ref<Transform> target;
  BehindOffset offset;

  void LateUpdate() override;
};
