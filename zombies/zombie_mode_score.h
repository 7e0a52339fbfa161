// The score of a zombie-mode game: 30 a goal, 10 a kill, shown as preString + points +
// pastString on the displays that are set. When the zombies' attacks have used up
// `playersHitPoints` (never restored: a later game in the scene ends at its first attack) the
// game ends: every zombie still standing is killed (adding its 10 points), the score is
// stored under "topZombieScore" and the spawner `ZS` (required) stops.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class Text;
class TextMesh;
class ZombieSpawner;

class ZombieModeScore : public Behaviour {
 public:
  static constexpr int kGoalPoints = 30;
  static constexpr int kKillPoints = 10;
  static constexpr int kFinishDamage = 999;

  int points = 0;
  Ref<Text> textZombiePoints;
  Ref<TextMesh> text3DZombiePoints;
  std::string preString, pastString;
  Ref<ZombieSpawner> ZS;
  int playersHitPoints = 1;

  void GameStart();
  void UpdateScore();
  void GoalScore();
  void KillScore();
  void DealDamageToPlayer();
  void GameFinish();

  void Start() override;
  void OnDestroy() override;
  std::string ClassName() const override { return "ZombieModeScore"; }
};
