// The arcade round's attack points. After every shot it decides whether the player stays at
// the current point or moves on (a goal, or the last of `ballsInRound` balls missed), records
// the shot on the shot board when moving on, places the ball 0.4 in front of the new point,
// and turns the player's body, head and the animated keeper to face the goal from there.
//
// A round has two phases: phase 1 visits points 0..4 in order; phase 2 (the defensive wall
// shown) plays point 0 five more times; the end of phase 2 ends the round and calls Final() on
// the scene's round finale (the round flow). Its Angle() turns
// the feet's movement vectors to the current attack direction.
#pragma once

#include <array>
#include <vector>

#include "bodies/attack_angle_source.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class BallManager;
class RiggedAvatar;
class ScoreManager;

class AttackPointChanger : public Behaviour, public AttackAngleSource {
 public:
  static constexpr int kPoints = 5;

  // Scene values (borrowed).
  std::vector<Ref<Transform>> SpawnPoints;  // the attack points in playing order (five)
  Ref<BallManager> Ball;
  Ref<RiggedAvatar> Player;
  Ref<Transform> GatePoint, BodyRotationElement, HeadRotation, AnimationGoalKeeper;
  Ref<GameObject> wallGuys;

  std::vector<Ref<GameObject>> ballDropper;  // child 1 of each point, taken at start
  bool EnableRotationOfPlaces = true;        // phase 1
  int ballCount = 0;
  Ref<ScoreManager> score;
  int ballsInRound = 3;
  std::array<float, kPoints> rot{0, 30, -30, -57, 57};
  bool NOVICOVR = false;
  int PositionNumber = 0;

  // The current point: PositionNumber in phase 1, 0 in phase 2.
  int num() const { return EnableRotationOfPlaces ? PositionNumber : 0; }

  void Awake() override;
  void Start() override;

  // The ball has been put back after a shot that scored (`goal`) or not.
  void ChangePosition(bool goal);
  void PositionIncr(bool goal);
  Quaternion Angle() override;

  Routine PrepareToDrop(bool goal);
  Routine LateTransform(Vector3 newball);

 private:
  void PlaceBall(int index);
  void TurnPlayer(int index);
  void SwitchDropper(int index);
  void EndRound();
};
