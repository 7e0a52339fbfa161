// A simple keeper that side-steps along x to stay in front of its ball, within ±`range`.
// Steps are per frame (not scaled by frame time). It moves only while its ball object
// carries a BallManager.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class GoalKeeper : public Behaviour {
 public:
  float range = 1.f;           // scene: half-width of the keeper's path
  float speed = 0.05f;         // scene: step per frame
  Ref<GameObject> ballObject;  // scene: the ball it follows

  void Start() override;
  void Update() override;

  // The x the keeper heads for when the ball stands at `ballX`.
  float TargetX(float ballX) const;

 private:
  Ref<Transform> ball_;
};
