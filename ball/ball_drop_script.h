// A drop machine: throws a ball from its own position so that it arrives just above the
// player's head after `flyingTime` seconds, for a header. The dropper moves sideways to the x
// it is asked for; each new ball lives 12 s.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/prefab.h"

class BallManager;

class BallDropScript : public Behaviour {
 public:
  // Raised after every DropBall(x).
  static inline Event<> EyePushButton;

  Prefab ballTemplate;  // scene
  Ref<Transform> Head;  // scene: the player's head
  float flyingTime = 1.f;
  Ref<GameObject> ball;                // the ball it throws: "Ball" at start, later each new clone
  Ref<Transform> grass, player, gate;  // scene; handed to new balls

  // Launch velocity from dropper D to head H in T seconds under gravity g (y, negative):
  // arrives 0.1 above and 0.15 short (in z) of the head.
  static Vector3 HeaderVelocity(const Vector3& D, const Vector3& H, float T, float g);

  void Start() override;
  void OnDestroy() override;

  // Throws `ball` again.
  void DropBall();
  // Destroys every ball, moves the dropper to x and throws a new ball from there.
  void DropBall(float xLocation);
  // Throws a ball made by the caller; it lives 10 s.
  void DropBall(GameObject* fakeBall);

  Routine Drop();
  Routine DropFake(Ref<GameObject> fakeBall);

 private:
  Vector3 LaunchVelocity() const;
  std::vector<BallManager*> balls_;  // kept between drops
};
