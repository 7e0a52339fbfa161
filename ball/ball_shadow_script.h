// A flat shadow under the ball: follows the ball's x and z just above the pitch surface.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class BallShadowScript : public Behaviour {
 public:
  Ref<GameObject> playGround;  // found by name ("Grass", else "Pole_All") when not set
  Ref<Transform> Ball;         // scene
  float shadowMult = 0.9f;

  void Start() override;
  void Update() override;
};
