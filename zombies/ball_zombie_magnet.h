// Bends the ball's flight towards the zombie nearest the player (the living one with the
// greatest z): while the ball has not passed that zombie and flies towards the zombies
// (velocity z at most -0.2), its x velocity changes by `XVALUE` towards the zombie's x every
// frame. Finds the scene's first ball and the zombie again when either is gone.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class BallManager;
class Rigidbody;
class ZombieAnimatorControl;

class BallZombieMagnet : public Behaviour {
 public:
  Ref<BallManager> ball;
  Ref<Rigidbody> rb;
  Ref<ZombieAnimatorControl> firstZombie;
  float XVALUE = 0.f;  // metres per second, per frame

  void Update() override;
  std::string ClassName() const override { return "BallZombieMagnet"; }

 private:
  void FindZombie();
};

// The zombie scene's ball-type changer: there is only one kind of ball, so it does nothing.
class ZBallsTypeChanger : public Behaviour {
 public:
  std::string ClassName() const override { return "ZBallsTypeChanger"; }
};
