// The goal celebration: counts the scene's goals, shows "SCORE: N", plays the goal sound and
// runs an image sequence of 6 s on the mesh renderer of its own object (a panel in view, hidden
// in between). A goal during the sequence counts and sounds but does not restart it.
//
// `Score` is the class-wide goal counter the goalkeeper grows faster with. Its first read in a
// scene only finds the display and returns 0, even when goals were counted already; later
// reads return that display's count until it is destroyed with its scene.
//
// `images`, `goalAudio` and the renderer are required (checked at start); `scoreText` is
// optional. All are borrowed.
#pragma once

#include <memory>
#include <vector>

#include "ball/goal_celebration.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class AudioSource;
class MeshRenderer;
class Text;
class Texture2D;

class ShitlyAnimationScript : public Behaviour, public GoalCelebration {
 public:
  static constexpr float kSequenceTime = 6.f;

  // --- scene values --------------------------------------------------------------------
  std::vector<std::shared_ptr<Texture2D>> images;  // frames of the sequence, in order
  Ref<AudioSource> goalAudio;
  Ref<Text> scoreText;

  // --- state -----------------------------------------------------------------------------
  int score = 0;
  bool started = false;
  static inline Ref<ShitlyAnimationScript> SAS;

  static int Score();

  void Start() override;
  void StartAnimation() override;
  // Shows each image for total / (number of images) seconds, then hides the panel.
  Routine Animation(float total);
};
