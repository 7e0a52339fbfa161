// Receives the events an Animator's clips raise at their marked times. A behaviour on the
// animator's object that also derives from this class gets each event once per pass of the
// clip over the mark, during the animation step, while the behaviour is enabled.
#pragma once

#include "platform/animation/animation_clip.h"

class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual void OnAnimationEvent(const AnimationEvent& e) = 0;
};
