// Every scene of the game, registered with the engine in build-index order.
#pragma once

#include <string>

#include "scenes/launch_settings.h"

class Engine;

void RegisterScenes(Engine& engine, const LaunchSettings& settings);
// --start-scene: for a scene after the start-up, places what the launch would have left behind
// (call before the first scene loads).
void PrepareFirstScene(const LaunchSettings& settings);
// The scene a full launch starts in.
std::string FirstSceneName();
