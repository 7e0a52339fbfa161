/*
 * Turns goal, death and attack events into points and a game end. Goals and kills add points and
 * redraw the displays; attacks use up playersHitPoints until GameFinish kills the zombies, stores
 * the score and tells the spawner to stop.
 */
#include "zombies/zombie_mode_score.h"

#include "ball/ball_manager.h"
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

// The events are static and outlive this object, so its handlers must be removed or a later raise
// would call into a destroyed score.
void ZombieModeScore::OnDestroy() {
  BallManager::GoalEvent.Unsubscribe(this, &ZombieModeScore::GoalScore);
  ZombieAnimatorControl::zombieDie.Unsubscribe(this, &ZombieModeScore::KillScore);
  ZombieAnimatorControl::zombieAttack.Unsubscribe(this, &ZombieModeScore::DealDamageToPlayer);
}

void ZombieModeScore::GameStart() {
  points = 0;
  UpdateScore();
}

void ZombieModeScore::UpdateScore() {
  std::string shown = preString + std::to_string(points) + pastString;
  if (textZombiePoints) textZombiePoints->text = shown;
  if (text3DZombiePoints) text3DZombiePoints->text = shown;
}

void ZombieModeScore::GoalScore() {
  points += kGoalPoints;
  UpdateScore();
}

void ZombieModeScore::KillScore() {
  points += kKillPoints;
  UpdateScore();
}

void ZombieModeScore::DealDamageToPlayer() {
  playersHitPoints -= 1;
  if (playersHitPoints <= 0) GameFinish();
}

void ZombieModeScore::GameFinish() {
  // Each accepted hit raises zombieDie, which runs KillScore, so this must precede storing the
  // score: 50 points and two accepted hits store 70.
  for (ZombieAnimatorControl* z : FindObjectsOfType<ZombieAnimatorControl>())
    z->TakeDamage(kFinishDamage);
  PlayerPrefs::SetInt("topZombieScore", points);
  ZS->EndApocalypse();
}
