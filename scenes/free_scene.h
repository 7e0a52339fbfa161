// "freeScene": free play (and the tutorial) on the pitch. Balls come from the kick button (or by
// themselves 4 s after the start), the head button and the drop machine.
#pragma once

class Engine;

// Builds the scene's objects (the engine calls it when "freeScene" loads).
void BuildFreeScene();
void RegisterFreeScene(Engine& engine);
