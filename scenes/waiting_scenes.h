// "apocalypseScene" until its game mode is built: the pitch's grass, a caption, and the gaze
// with a "BackButton" to return to the mode menu, so that choosing it is never a dead end.
#pragma once

class Engine;

void RegisterWaitingScenes(Engine& engine);
