// A keeper or wall-player figure that hunts the ball. The ball starts a hunt when it enters a
// "GoalKeeperTrigger" zone, ends it when it hits the keeper or goes out of play, and switches
// the figures' IK model on at every kick. The goalkeeper and wall behaviour implements it; the
// ball finds the figures in the scene (or beside the touched zone) through it.
#pragma once

class Transform;

class HuntingFigure {
 public:
  virtual ~HuntingFigure() = default;
  virtual void StartHunting(Transform* ball) = 0;
  virtual void EndHunting() = 0;
  // Shows the IK model when `active`, the animated model otherwise.
  virtual void IkModelActive(bool active) = 0;
  virtual bool isWall() const = 0;
};
