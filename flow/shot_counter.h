// The free-play tally in a corner of the view: the goals (BallManager::GoalEvent) and
// the kicks (BallManager::KickEvent) since the scene began, as "GOALS: g" over "KICKS: k" on
// `text`. The touches of one strike (the foot and then the shin, a step apart) come within
// kStrikeTime of each other and count as one kick.
//
// `text` is borrowed and required.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class Text;

class ShotCounter : public Behaviour {
 public:
  static constexpr double kStrikeTime = 0.3;

  Ref<Text> text;  // scene
  int goals = 0;
  int kicks = 0;

  void Start() override;
  void OnDestroy() override;
  void Goal();
  void Kick(float strength);

 private:
  void Show();
  double lastKick_ = -1e9;
};
