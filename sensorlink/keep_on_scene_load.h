// Put on any scene object to keep that object (with its root) across scene loads.
#pragma once

#include "platform/engine/component.h"

class KeepOnSceneLoad : public Behaviour {
 public:
  void Awake() override;
};
