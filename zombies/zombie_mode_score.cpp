/*
 * Keeps the score from goal and kill events and ends the game when attacks have used up the
 * player's hit points. Start subscribes the handlers, but they ignore their events until GameStart
 * sets counting_. GameFinish clears that flag, fells the zombies, stores the score, shows the
 * board and stops the spawner, in that order.
 */
#include "zombies/zombie_mode_score.h"

#include <algorithm>

#include "ball/ball_manager.h"
#include "flow/best_scores.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player_prefs.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/text.h"
#include "zombies/zombie_animator_control.h"
#include "zombies/zombie_spawner.h"

void ZombieModeScore::Start() {
  BallManager::GoalEvent.Subscribe(this, &ZombieModeScore::GoalScore);
  ZombieAnimatorControl::zombieDie.Subscribe(this, &ZombieModeScore::KillScore);
  ZombieAnimatorControl::zombieAttack.Subscribe(this, &ZombieModeScore::DealDamageToPlayer);
}

void ZombieModeScore::OnDestroy() {
  // The events are static and outlive this object, so its handlers must not stay on them.
  BallManager::GoalEvent.Unsubscribe(this, &ZombieModeScore::GoalScore);
  ZombieAnimatorControl::zombieDie.Unsubscribe(this, &ZombieModeScore::KillScore);
  ZombieAnimatorControl::zombieAttack.Unsubscribe(this, &ZombieModeScore::DealDamageToPlayer);
}

namespace {
constexpr const char* kLastKey = "topZombieScore";
}  // namespace

void ZombieModeScore::GameStart() {
  points = 0;
  counting_ = true;
  if (endBoard) endBoard->SetActive(false);
  UpdateScore();
}

void ZombieModeScore::UpdateScore() {
  std::string shown = preString + std::to_string(points) + pastString;
  if (textZombiePoints) textZombiePoints->text = shown;
  if (text3DZombiePoints) text3DZombiePoints->text = shown;
}

void ZombieModeScore::GoalScore() {
  if (!counting_) return;
  points += kGoalPoints;
  UpdateScore();
}

void ZombieModeScore::KillScore() {
  if (!counting_) return;
  points += kKillPoints;
  UpdateScore();
}

void ZombieModeScore::DealDamageToPlayer() {
  if (!counting_) return;
  playersHitPoints -= 1;
  // With the default of 1, the first attack brings it to 0 and ends the game.
  if (playersHitPoints <= 0) GameFinish();
}

int ZombieModeScore::Best() { return BestScores::Zombie().value_or(0); }

void ZombieModeScore::GameFinish() {
  // Must come before the sweep: each death raises zombieDie, which calls KillScore, so three
  // zombies felled here would otherwise add 30 points.
  counting_ = false;
  // The sweep is final: a zombie that staggered from a hit just now falls too.
  for (ZombieAnimatorControl* z : FindObjectsOfType<ZombieAnimatorControl>()) {
    z->invulnerability = false;
    // Zombies already dead ignore this, so they do not die twice.
    z->TakeDamage(kFinishDamage);
  }
  PlayerPrefs::SetInt(kLastKey, points);
  // "bestZombieScore", when it beats the best (a first game's 0 is no news).
  const bool beaten = BestScores::OfferZombie(points) && points > 0;
  // The larger of the two, so the board never shows a best below this game's score.
  ShowEnd(std::max(Best(), points), beaten);
  ZS->EndApocalypse();
}

void ZombieModeScore::ShowEnd(int best, bool beaten) {
  if (endScoreText) endScoreText->text = "Score: " + std::to_string(points);
  if (endBestText) endBestText->text = beaten ? "NEW BEST!" : "Best: " + std::to_string(best);
  if (endBoard) endBoard->SetActive(true);
}
