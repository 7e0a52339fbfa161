// The animation step of the frame: every enabled Animator is evaluated once, in the order they
// were enabled (state machine and events, pose, then the IK pass). The engine calls it at the
// animation step of Engine::Frame, after the frame ticks and before the late ticks.
//
// One per engine, added as a system by whoever runs the engine (the runner, a test); whoever
// adds it removes it before destroying it. Animators join the current system when enabled and
// leave it when disabled; animators enabled before the system was made are taken in when it
// is made. A behaviour called during the step may enable or disable animators: one enabled
// then is first evaluated in the next frame.
#pragma once

#include <vector>

#include "platform/engine/engine.h"

class Animator;

class AnimationSystem final : public EngineSystem {
 public:
  AnimationSystem();
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  static AnimationSystem* Current();  // null when none is alive

  void OnAnimate() override;
  size_t animatorCount() const;

 private:
  friend class Animator;
  void Add(Animator* a);
  void Remove(Animator* a);
  std::vector<Animator*> animators_;  // null slots are compacted after each step
  bool stepping_ = false;
  AnimationSystem* previous_ = nullptr;
};
