// The two actions of the sensor-not-found screen.
#pragma once

#include <string>

#include "platform/engine/component.h"

class VicoVRNotFoundUI : public Behaviour {
 public:
  std::string url;  // the help page; placed by the scene

  void CloseApp();  // quits the application
  void OpenURL();   // opens `url` in the system browser
};
