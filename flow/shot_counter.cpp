/*
 * Keeps two running counts from the ball manager's events and rewrites the tally after each one,
 * from Start until OnDestroy.
 */
#include "flow/shot_counter.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "ball/ball_manager.h"
#include "platform/engine/engine.h"
#include "platform/ui/text.h"

void ShotCounter::Start() {
  if (!text) throw std::logic_error("ShotCounter needs its text");
  BallManager::GoalEvent.Subscribe(this, &ShotCounter::Goal);
  BallManager::KickEvent.Subscribe(this, &ShotCounter::Kick);
  Show();
}

void ShotCounter::OnDestroy() {
  BallManager::GoalEvent.Unsubscribe(this, &ShotCounter::Goal);
  BallManager::KickEvent.Unsubscribe(this, &ShotCounter::Kick);
}

void ShotCounter::Goal() {
  ++goals;
  Show();
}

void ShotCounter::Kick(float) {
  const double now = Time::unscaledTime();
  if (now - lastKick_ >= kStrikeTime) ++kicks;
  // Moves on every touch, counted or not: touches at 0, 0.2 and 0.4 s make one kick.
  lastKick_ = now;
  Show();
}

// Written over the text's own buffer, which holds the longest tally there can be.
void ShotCounter::Show() {
  if (!text) return;
  char line[48];
  // Two ten-digit counts take 35 characters, so n stays below the buffer's 48 and is the true
  // length.
  const int n = std::snprintf(line, sizeof line, "GOALS: %d\nKICKS: %d", goals, kicks);
  text->text.reserve(sizeof line);
  text->text.assign(line, static_cast<size_t>(n));
}
