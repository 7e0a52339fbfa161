// Templates of the gaze menu shared by the scenes that have one: the buttons the gaze presses,
// the dwell slider, and the gaze itself on the headset camera.
#pragma once

#include <string>

#include "platform/math/vecmath.h"

class ButtonPusherControl;
class GameObject;
class Slider;
class Transform;

namespace GazeButtons {
inline constexpr int kPressableLayer = 5;   // inside the gaze's mask; "empty" (6) blocks
inline constexpr float kEyeHeight = 1.65f;  // a standing player's eyes above the grass

// A flat box on the pressable layer with a trigger for the gaze ray and its caption on the
// side the player sees (local -z). `parent` is borrowed. With a `textKey` the caption follows
// the language (LocalizationScript).
GameObject* Button(const std::string& name, const std::string& caption, Transform* parent,
                   Vector3 localPosition, Color color, const std::string& textKey = "");
// A button made by Button made `width` metres wide: its face, its trigger and its caption's room.
void SetWidth(GameObject* button, float width);
// The dwell indicator at the bottom of the picture, on a canvas of its own; its first child is
// the marker shown while the gaze rests on something.
Slider* DwellSlider();
// The gaze on the headset camera: rays against the pressable and "empty" layers, with its
// aiming mark at the centre of the picture and its sounds (the dwell's ticks, the press).
ButtonPusherControl* AddGaze(GameObject* camera, Slider* slider);

// A standing player's headset for the menu scenes: the rig "Headset" on the grass where the
// player stands and its "Main Camera" at eye height, turned by the head (facing the goal until
// the headset turns it), with the gaze and its dwell slider; the camera itself is the eye's
// child "camera2x", which the TV build switches off while the gaze goes on.
struct MenuHeadset {
  GameObject* rig = nullptr;
  GameObject* eye = nullptr;
  ButtonPusherControl* gaze = nullptr;
  GameObject* lens = nullptr;  // "camera2x", tagged "MainCamera"
};
MenuHeadset PlaceMenuHeadset();
}  // namespace GazeButtons
