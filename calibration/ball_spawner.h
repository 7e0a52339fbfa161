// Something that spawns a ball on request (the touch spawner of free play implements it). The
// screen-tap handler finds the scene's first one.
#pragma once

class BallSpawner {
 public:
  virtual ~BallSpawner() = default;
  virtual void SpawnBall() = 0;
};
