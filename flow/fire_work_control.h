// Fireworks over the goal: both particle systems burst on every goal (BallManager::GoalEvent,
// heard from start to destruction). The systems are borrowed scene objects.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class ParticleSystem;

class FireWorkControl : public Behaviour {
 public:
  Ref<ParticleSystem> fire1, fire2;  // scene

  void Start() override;
  void OnDestroy() override;
  void Fire();
};
