// The guided tutorial in the free-play scene. For now only its class-wide flag: the menu's
// "TutorialMode" press sets it and "FreeMode" clears it; the tutorial reads it at start.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/event.h"

class TutorialScript : public Behaviour {
 public:
  using OnTutorial = Event<>;

  // Whether the free-play scene runs the tutorial.
  static inline bool TutorialActivation = false;
};
