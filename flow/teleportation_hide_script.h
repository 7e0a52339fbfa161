// A full-screen fade to black and back that hides a jump of the ball or the view. The overlay
// is the UI image on the same object (found at start). A fade of total time T darkens over
// 0.4 T (51 steps), holds black for 0.2 T and lightens over 0.4 T; HideGoal waits 5.5 s first,
// so the screen is black while a scored ball is put back. Setting `testShadow` runs HideGoal
// once (a debug switch). Two fades at once both write the overlay's colour.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class Image;

class TeleportationHideScript : public Behaviour {
 public:
  static constexpr int kSteps = 50;
  static constexpr float kGoalDelay = 5.5f;
  static constexpr float kGoalFadeTime = 2.f;

  bool testShadow = false;  // scene
  Ref<Image> im;            // found at start

  void Start() override;
  void Update() override;

  void Hide(float hidingTime);
  void HideGoal();
  Routine Fade(float hidingTime);
  Routine FadeAfterGoal();

 private:
  void SetAlpha(int step);
};
