/*
 * Marks the owning object as surviving scene loads when the component awakes.
 */
#include "sensorlink/keep_on_scene_load.h"

#include "platform/engine/engine.h"

void KeepOnSceneLoad::Awake() { DontDestroyOnLoad(gameObject()); }
