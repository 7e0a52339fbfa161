/*
 * Clears both play flags together and marks the component's object persistent when it awakes.
 */
#include "sensorlink/game_mode_params.h"

#include "platform/engine/engine.h"

void GameModeParams::ResetFlags() {
  NoSensor = false;
  arcadeMode = false;
}

void GameModeParams::Awake() { DontDestroyOnLoad(gameObject()); }
