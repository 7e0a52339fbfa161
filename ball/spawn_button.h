// A button in the scene touched with a hand (a collider tagged "Hand"). A kick button makes a
// fresh ball at the scene's TouchSpawnBall; a head button has the scene's BallDropScript throw
// one at the player's head. After each push (and whenever the button is enabled) it cools
// down for `cooldown` seconds, showing its red sphere. Hidden in head-only play.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"

enum class ButtonType { kick = 0, head = 1 };

class SpawnButton : public Behaviour {
 public:
  static inline Event<> ButtonPushToKick;
  static inline Event<> ButtonPushToHead;

  Ref<GameObject> redSphere;  // scene
  float cooldown = 1.f;       // scene, seconds
  bool cd = false;
  ButtonType buttonType = ButtonType::kick;

  void OnEnable() override;
  void Start() override;
  void OnTriggerEnter(Collider* other) override;
  void OnDestroy() override;

  Routine CD();
};
