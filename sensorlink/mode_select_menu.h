// The player/viewer choice. Its two buttons call StartAsPlayer and StartAsViewer; with
// autoStart the choice is made at creation without input. Either way the scene whose build
// index follows the current one is loaded next.
#pragma once

#include "platform/engine/component.h"

class ModeSelectMenu : public Behaviour {
 public:
  bool autoStart = false;
  bool autoStartAsPlayer = true;

  void Awake() override;

  // Set GameMode to Player (Viewer) and ask for the next scene. Main thread; needs a scene
  // registered after the current one.
  void StartAsPlayer();
  void StartAsViewer();

 private:
  void LoadNext();
};
