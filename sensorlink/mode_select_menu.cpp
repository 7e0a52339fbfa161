/*
 * Records the chosen role in GameMode before asking for the following scene, so the role is
 * already set when that scene starts.
 */
#include "sensorlink/mode_select_menu.h"

#include "platform/engine/engine.h"
#include "sensorlink/game_mode.h"

void ModeSelectMenu::Awake() {
  if (!autoStart) return;
  if (autoStartAsPlayer) {
    StartAsPlayer();
  } else {
    StartAsViewer();
  }
}

void ModeSelectMenu::StartAsPlayer() {
  GameMode::SetMode(Mode::Player);
  LoadNext();
}

void ModeSelectMenu::StartAsViewer() {
  GameMode::SetMode(Mode::Viewer);
  LoadNext();
}

void ModeSelectMenu::LoadNext() {
  // From build index 1 this loads index 2.
  SceneManager::LoadScene(SceneManager::activeSceneBuildIndex() + 1);
}
