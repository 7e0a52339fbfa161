/*
 * Hands the scenes to the engine in one fixed sequence, names the scene a launch opens with, and
 * prepares a start that skips the launch.
 */
#include "scenes/scene_registry.h"

#include "platform/engine/engine.h"
#include "scenes/apocalypse_scene.h"
#include "scenes/arcade_scene.h"
#include "scenes/demo_scene.h"
#include "scenes/figure_scene.h"
#include "scenes/free_scene.h"
#include "scenes/launch_scenes.h"
#include "scenes/scene_mirroring.h"

// Build order: the launch (launch_scenes.h says why this order), then the play scenes, then
// the demo scenes.
void RegisterScenes(Engine& engine, const LaunchSettings& settings) {
  RegisterConsentScene(engine, settings);
  RegisterRoleScene(engine, settings);
  RegisterStartupScene(engine, settings);
  RegisterChangeModeScene(engine, settings);
  SceneMirroring::Configure(settings.mirror);
  RegisterFreeScene(engine);
  RegisterArcadeScene(engine);
  RegisterApocalypseScene(engine);
  RegisterDemoScenes(engine);
  RegisterFigureScene(engine);
}

void PrepareFirstScene(const LaunchSettings& settings) {
  // An empty start scene, or the consent, role or start-up scene, places nothing here: the
  // start-up scene creates the kept objects itself, and placing them twice would duplicate them.
  if (StartsAfterTheLaunch(settings)) PrepareStartScene(settings);
}

std::string FirstSceneName() { return LaunchScenes::kConsentScene; }
