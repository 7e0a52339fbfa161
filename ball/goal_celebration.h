// The goal display a ball starts on a goal (the scene's first one). The presentation effects'
// celebration implements it.
#pragma once

class GoalCelebration {
 public:
  virtual ~GoalCelebration() = default;
  // Counts the goal and celebrates it.
  virtual void StartAnimation() = 0;
};
