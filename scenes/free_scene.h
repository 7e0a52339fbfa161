// "freeScene": free play (and the tutorial) on the pitch. With the sensor, balls come from the
// kick button (or by themselves 4 s after the start) and the head button; head-only, from the
// two drop machines by gaze.
#pragma once

class Engine;

// Builds the scene's objects (the engine calls it when "freeScene" loads).
void BuildFreeScene();
void RegisterFreeScene(Engine& engine);
