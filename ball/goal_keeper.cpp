/*
 * Moves the keeper toward the ball's x by one fixed step per frame.
 */
#include "ball/goal_keeper.h"

#include <algorithm>
#include <cmath>

#include "ball/ball_manager.h"
#include "platform/engine/game_object.h"

void GoalKeeper::Start() {
  if (ballObject) ball_ = ballObject->transform();
}

float GoalKeeper::TargetX(float ballX) const {
  return ballX > 0 ? std::min(range, ballX) : std::max(-range, ballX);
}

void GoalKeeper::Update() {
  if (!ball_ || !ballObject || !ballObject->GetComponent<BallManager>()) return;
  float d = transform()->position().x - TargetX(ball_->position().x);
  // The 0.08 dead band is wider than the default 0.05 step, so the keeper settles instead of
  // jittering.
  if (std::fabs(d) > 0.08f) transform()->Translate({-Mathf::Sign(d) * speed, 0, 0}, true);
}
