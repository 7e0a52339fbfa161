/*
 * Turns the sensor load's result into global flags and a scene name, then waits and loads that
 * scene. InitCallback runs ApplyInitState at once, so the flags are set before the coroutine's
 * wait begins.
 */
#include "sensorlink/load_next_scene_timed.h"

#include "platform/engine/application.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "sensorlink/game_mode_params.h"

namespace {
// The development editor on Windows picks sensor play even after a failed load; this game
// never runs inside it.
constexpr bool kInWindowsEditor = false;
}  // namespace

void LoadNextSceneTimed::ResetFlags() {
  NOVICOVR = false;
  TVversion = false;
}

void LoadNextSceneTimed::Start() { Application::SetTargetFrameRate(60); }

void LoadNextSceneTimed::InitCallback(NuitrackInitState state) {
  StartCoroutine(GotoNextScene(ApplyInitState(state, TVVERSION, DEBUGNOVR)));
}

std::string LoadNextSceneTimed::ApplyInitState(NuitrackInitState state, bool tvBuild,
                                               bool debugNoVr) {
  // Tested before the TV build, so a TV build with a failed load goes to changeModeScene, not
  // freeScene. debugNoVr forces this path even with INIT_OK.
  if ((state != INIT_OK && !kInWindowsEditor) || debugNoVr) {
    GameModeParams::NoSensor = true;
    Debug::Log("wtf");
    NOVICOVR = true;
    return "changeModeScene";
  }
  TVversion = tvBuild;
  GameModeParams::NoSensor = false;
  if (tvBuild) return "freeScene";
  Debug::Log("nowtf");
  return "changeModeScene";
}

// The name is taken by value, so the coroutine owns it across the wait.
Routine LoadNextSceneTimed::GotoNextScene(std::string sceneName) {
  Screen::SetSleepTimeout(Screen::kNeverSleep);
  co_await WaitForSeconds(waitTime);
  SceneManager::LoadSceneAsync(sceneName);
}
