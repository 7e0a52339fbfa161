// The start-up scene's flow: hears the sensor manager's init state, decides sensor or
// head-only play, sets the global flags and loads the next scene after `waitTime` seconds.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "sensorlink/nuitrack_init_state.h"

class LoadNextSceneTimed : public Behaviour {
 public:
  // No usable sensor was found at start-up; once set, never cleared during a launch.
  static inline bool NOVICOVR = false;
  // The TV build runs: the TV camera replaces the VR camera rig.
  static inline bool TVversion = false;
  // Both flags back to their launch values.
  static void ResetFlags();

  float waitTime = 3.f;  // seconds before the next scene loads
  bool TVVERSION = false;
  bool DEBUGNOVR = false;

  void Start() override;

  // Attached to NuitrackManager::initEvent by the scene; runs once, right after the library
  // load. Sets the flags and starts GotoNextScene. Main thread; the object must be active.
  void InitCallback(NuitrackInitState state);
  // The flags InitCallback sets for a state and these settings (logging "wtf" or "nowtf");
  // returns the scene to load next.
  static std::string ApplyInitState(NuitrackInitState state, bool tvBuild, bool debugNoVr);
  // Waits `waitTime` seconds, then asks for `sceneName` (which must be registered).
  Routine GotoNextScene(std::string sceneName);
};
