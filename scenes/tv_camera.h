// The TV build's camera and its switch, shared by the scenes that have one: the flat camera
// that shows the game on the TV in place of the headset, placed inactive, and the
// TVModeSwitcher that turns it on (and the headset's camera off) in the TV build. The headset's
// gaze sits on the camera's parent, so it still presses buttons with the TV camera on.
#pragma once

#include "platform/math/vecmath.h"

class GameObject;

namespace TvCamera {
inline constexpr const char* kName = "cameraTV";  // what `--camera tv` looks for

// The camera at `position` looking at `target`, inactive, and its switch against `vrCamera`
// (the headset camera's own object; borrowed).
GameObject* Place(const Vector3& position, const Vector3& target, GameObject* vrCamera);
}  // namespace TvCamera
