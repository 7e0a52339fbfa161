#include "scenes/scene_registry.h"

#include "platform/engine/engine.h"
#include "scenes/arcade_scene.h"
#include "scenes/demo_scene.h"
#include "scenes/figure_scene.h"
#include "scenes/free_scene.h"
#include "scenes/launch_scenes.h"
#include "scenes/scene_mirroring.h"
#include "scenes/waiting_scenes.h"

// Build order: the launch (launch_scenes.h says why this order), then the play scenes, then
// the demo scenes.
void RegisterScenes(Engine& engine, const Options& options) {
  RegisterConsentScene(engine, options);
  RegisterRoleScene(engine, options);
  RegisterStartupScene(engine, options);
  RegisterChangeModeScene(engine, options);
  SceneMirroring::Configure(options);
  RegisterFreeScene(engine);
  RegisterArcadeScene(engine);
  RegisterWaitingScenes(engine);
  RegisterDemoScenes(engine);
  RegisterFigureScene(engine);
  if (StartsAfterTheLaunch(options)) PrepareStartScene(options);
}

std::string FirstSceneName() { return LaunchScenes::kConsentScene; }
