// The goal's presentation in a play scene: the celebration panel over the goal with its goal
// sound and the "SCORE: N" counter, the fireworks over the goal's corners, the crowd's murmur
// and the referee's whistle at goals, the full-screen fade, and the frame-rate meter on the
// screen and in the headset view; in free play also the goals and kicks in the headset view.
#pragma once

#include <memory>
#include <vector>

#include "platform/math/vecmath.h"

class Camera;
class CrowdSounds;
class FireWorkControl;
class FPSMeter;
class ShitlyAnimationScript;
class ShotCounter;
class TeleportationHideScript;
class Text;
class Texture2D;

namespace Celebration {

// Frames of the "GOAL!" animation: the word grows into view, then flashes.
std::vector<std::shared_ptr<Texture2D>> GoalFrames();

struct Objects {
  ShitlyAnimationScript* display = nullptr;  // "GoalCelebration"
  FireWorkControl* fireworks = nullptr;      // "Fireworks"
  TeleportationHideScript* fade = nullptr;   // "TeleportationHide"
  FPSMeter* fps = nullptr;                   // "FPSMeter"
  CrowdSounds* crowd = nullptr;              // "Crowd"
  Text* scoreText = nullptr;                 // "ScoreText", the goal count in the view's corner
};

// Places everything for the goal whose line centre (on the grass) is `goalLine`; the headset
// camera carries the 3D frame-rate text.
Objects Place(const Vector3& goalLine, Camera* headset);

// The goals and kicks under the score in the upper left of the view ("ShotTally", a child of
// `scoreText`, so that it shows and hides with it).
ShotCounter* PlaceShotTally(Text* scoreText);

}  // namespace Celebration
