// "startupScene": brings the sensor up and decides sensor or head-only play. The sensor
// manager and the followed-user tracker placed here survive every later scene change;
// LoadNextSceneTimed hears the manager's init event and loads the menu after waitTime.
// --wifi, --tv and --debug-no-vr are the scene's settings wifiConnect, TVVERSION and DEBUGNOVR.
#include "platform/engine/engine.h"
#include "platform/render/color.h"
#include "platform/ui/text.h"
#include "scenes/launch_scenes.h"
#include "scenes/ui_parts.h"
#include "sensorlink/current_user_tracker.h"
#include "sensorlink/game_mode.h"
#include "sensorlink/game_mode_params.h"
#include "sensorlink/load_next_scene_timed.h"
#include "sensorlink/nuitrack_manager.h"

namespace {
// The objects that stay for the rest of the launch: the flag holder, the followed-user tracker
// and the sensor manager.
NuitrackManager* PlaceKeptObjects(const LaunchSettings& s) {
  GameObject::Create("GameModeParams")->AddComponent<GameModeParams>();
  GameObject::Create("CurrentUserTracker")->AddComponent<CurrentUserTracker>();
  auto* manager = GameObject::Create("NuitrackManager")->AddComponent<NuitrackManager>();
  manager->wifiConnect = s.wifi;
  // The pictures are made only while the calibration view shows them (it switches the three
  // image modules on and off).
  manager->depthModuleOn = false;
  manager->colorModuleOn = false;
  manager->userTrackerModuleOn = false;
  manager->runInBackground = false;
  manager->asyncInit = false;
  return manager;
}

void BuildStartupScene(const LaunchSettings& s) {
  UiParts::ScreenCamera("Main Camera", {0, 1.6f, 0});
  GameObject* canvas = UiParts::Canvas("Canvas");
  UiParts::Label("Loading", canvas->transform(), "Looking for the sensor...", {0.5f, 0.5f}, {0, 0},
                 {440, 60}, 32)
      ->color = Colors::white;

  auto* timer = GameObject::Create("LoadNextSceneTimed")->AddComponent<LoadNextSceneTimed>();
  timer->waitTime = 3.f;
  timer->TVVERSION = s.tv;
  timer->DEBUGNOVR = s.debugNoVr;

  NuitrackManager* manager = PlaceKeptObjects(s);
  // The start-up object goes with this scene while the manager stays: the listener checks
  // that the timer is still there.
  manager->initEvent.Subscribe(timer, [t = Ref<LoadNextSceneTimed>(timer)](NuitrackInitState st) {
    if (t) t->InitCallback(st);
  });
}
}  // namespace

void RegisterStartupScene(Engine& engine, const LaunchSettings& s) {
  engine.RegisterScene(LaunchScenes::kStartupScene, [s] { BuildStartupScene(s); });
}

bool StartsAfterTheLaunch(const LaunchSettings& settings) {
  const std::string& s = settings.startScene;
  return !s.empty() && s != LaunchScenes::kConsentScene && s != LaunchScenes::kRoleScene &&
         s != LaunchScenes::kStartupScene;
}

// The flags follow the outcome --library-load names, so they are set before the start scene's
// own behaviours start; the sensor manager still loads and starts the runtime as at a launch.
void PrepareStartScene(const LaunchSettings& s) {
  NuitrackInitState predicted = s.libraryLoads ? INIT_OK : INIT_NUITRACK_SERVICE_ERROR;
  LoadNextSceneTimed::ApplyInitState(predicted, s.tv, s.debugNoVr);
  if (s.role == "viewer") GameMode::SetMode(Mode::Viewer);
  PlaceKeptObjects(s);
  DontDestroyOnLoad(CurrentUserTracker::Instance()->gameObject());  // it marks itself only at start
}
