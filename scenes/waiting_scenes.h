// "arcadeScene" and "apocalypseScene" until their game modes are built: the pitch's grass, a
// caption, and the gaze with a "BackButton" to return to the mode menu, so that choosing one
// is never a dead end.
#pragma once

class Engine;

void RegisterWaitingScenes(Engine& engine);
