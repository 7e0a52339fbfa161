// Tells the player that a two-finger touch has made the current view direction forward: at
// every SensorRotation::Recentred `panel` shows, and it goes kShowTime seconds after the last
// one (a held touch recentres on every frame, so it stays while the fingers are down).
//
// `panel` is borrowed and required; it is hidden at start. It must not be this behaviour's
// object or its parent (the tick that hides it runs here). Main thread.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class GameObject;

class RecentreNotice : public Behaviour {
 public:
  static constexpr float kShowTime = 1.5f;  // seconds

  Ref<GameObject> panel;  // scene

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Recentred();

 private:
  double hideAt_ = -1;  // unscaled time; negative while hidden
};
