// Which runner modules a run has, in the order they are called.
#include "app/bot/bot_module.h"
#include "app/physics_module.h"
#include "app/player/player_module.h"
#include "app/realtime_module.h"
#include "app/runner_module.h"
#include "app/system_module.h"
#include "app/window/window_module.h"
#include "calibration/t_pose_calibration.h"
#include "flow/button_pusher_control.h"
#include "platform/animation/animation_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/vr/head_pose_driver.h"
#include "sensorlink/game_mode_params.h"

std::vector<std::unique_ptr<RunnerModule>> MakeModules(const Options& options) {
  (void)options;
  std::vector<std::unique_ptr<RunnerModule>> modules;
  modules.push_back(std::make_unique<PhysicsModule>());  // the world exists before any body
  auto window = std::make_unique<WindowModule>();
  auto player = std::make_unique<PlayerModule>();
  window->OnUiPress([p = player.get()](const std::string& name) { p->RecordPress(name); });
  window->OnWorldClick([](const Vector3& origin, const Vector3& direction) -> std::string {
    ButtonPusherControl* gaze = FindObjectOfType<ButtonPusherControl>();
    GameObject* pressed =
        gaze && gaze->isActiveAndEnabled() ? gaze->Click(origin, direction) : nullptr;
    return pressed ? pressed->name : std::string();
  });
  // Free play, the arcade and zombie mode wait for the T-pose until it has once been made.
  player->AskTPose([] {
    const std::string& scene = SceneManager::activeSceneName();
    return !GameModeParams::NoSensor && !TPoseCalibration::Succeeded() &&
           (scene == "freeScene" || scene == "arcadeScene" || scene == "apocalypseScene");
  });
  player->OnScenePress([](const std::string& name) {
    ButtonPusherControl* gaze = FindObjectOfType<ButtonPusherControl>();
    return gaze && gaze->isActiveAndEnabled() && gaze->ClickNamed(name);
  });
  modules.push_back(std::move(window));                               // first: it feeds the input
  modules.push_back(std::make_unique<SystemModule<HeadTracking>>());  // cameras turn with the head
  modules.push_back(std::make_unique<SystemModule<AnimationSystem>>());  // figures' animators
  auto bot = std::make_unique<BotModule>(*player);  // drives the player when it is the bot
  modules.push_back(std::move(player));
  modules.push_back(std::move(bot));
  modules.push_back(std::make_unique<RealtimeModule>());  // last: waits out the frame
  return modules;
}
