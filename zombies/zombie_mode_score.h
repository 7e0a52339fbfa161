// The score of a zombie-mode game: 30 a goal, 10 a kill, shown as preString + points +
// pastString on the displays that are set. Goals, kills and attacks count only while a game
// runs (from GameStart to its end). When the zombies' attacks have used up `playersHitPoints`
// (never restored: a later game in the scene ends at its first attack) the game ends: the
// score freezes, every zombie still standing falls (no points), the score is stored under
// "topZombieScore" (the last game's) and, when higher, under "bestZombieScore", the optional
// end board shows both, and the spawner `ZS` (required) stops.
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
  // The end board (optional): shown when a game ends, hidden when one starts; its texts read
  // "Score: N" and "Best: N", or "NEW BEST!" when this game beat the best.
  Ref<GameObject> endBoard;
  Ref<TextMesh> endScoreText, endBestText;

  // Whether a game runs: goals, kills and attacks count.
  bool counting() const { return counting_; }
  // The best final score stored so far (0 when none; a negative stored value counts as none).
  static int Best();

  void GameStart();
  void UpdateScore();
  void GoalScore();
  void KillScore();
  void DealDamageToPlayer();
  void GameFinish();

  void Start() override;
  void OnDestroy() override;
  std::string ClassName() const override { return "ZombieModeScore"; }

 private:
  void ShowEnd(int best, bool beaten);
  bool counting_ = false;
};
