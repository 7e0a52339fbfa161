#include "flow/shot_counter.h"

#include <stdexcept>
#include <string>

#include "ball/ball_manager.h"
#include "platform/engine/engine.h"
#include "platform/render/text_mesh.h"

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
  lastKick_ = now;
  Show();
}

void ShotCounter::Show() {
  if (text) text->text = "GOALS " + std::to_string(goals) + "\nKICKS " + std::to_string(kicks);
}
