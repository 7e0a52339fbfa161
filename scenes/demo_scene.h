// A small scene that exercises the engine for real: objects that move, a timed routine, a
// class-wide event and a scene load. The runner plays it until the game's own scenes exist.
#pragma once

class Engine;

void RegisterDemoScenes(Engine& engine);
