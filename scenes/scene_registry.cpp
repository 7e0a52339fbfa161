#include "scenes/scene_registry.h"

#include "platform/engine/engine.h"
#include "scenes/demo_scene.h"

void RegisterScenes(Engine& engine, const Options& options) {
  (void)options;
  RegisterDemoScenes(engine);
}

std::string FirstSceneName() { return "demoScene"; }
