// Every scene of the game, registered with the engine in build-index order.
#pragma once

#include <string>

#include "app/cli.h"

class Engine;

void RegisterScenes(Engine& engine, const Options& options);
// The scene a full launch starts in.
std::string FirstSceneName();
