// The global play flags. The flags are class-wide; the component only makes its object survive
// scene loads when the scene set-up places one.
#pragma once

#include "platform/engine/component.h"

class GameModeParams : public Behaviour {
 public:
  // Head-only play: set by LoadNextSceneTimed::InitCallback when no usable sensor was found.
  static inline bool NoSensor = false;
  // The arcade mode is being played: set and cleared by the menu buttons.
  static inline bool arcadeMode = false;

  // Both flags back to their launch values.
  static void ResetFlags();

  void Awake() override;
};
