// The real free scene in this process, on the runner's own modules: real Bullet physics, the
// head tracking, and the virtual player in front of the simulated sensor (no bot). A test acts
// through the player and reads the scene between frames.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/physics_module.h"
#include "app/player/player_module.h"
#include "app/system_module.h"
#include "ball/new_ball_kick_control.h"
#include "calibration/calibration_info.h"
#include "calibration/t_pose_calibration.h"
#include "platform/android/android_bridge.h"
#include "platform/engine/engine.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/random.h"
#include "platform/sensor/nuitrack.h"
#include "platform/sensor/scene_mapping.h"
#include "platform/vr/head_pose_driver.h"
#include "platform/vr/vr_runtime.h"
#include "scenes/scene_registry.h"
#include "sensorlink/current_user_tracker.h"
#include "sensorlink/game_mode.h"
#include "sensorlink/game_mode_params.h"
#include "sensorlink/load_next_scene_timed.h"
#include "sensorlink/nuitrack_loader.h"
#include "sensorlink/nuitrack_manager.h"
#include "tests/support/log_capture.h"

class FreeSceneRun : public testing::Test {
 protected:
  ScopedLogCapture logCapture_;  // first: it outlives the fixture's other members

  ~FreeSceneRun() override { Stop(); }

  // Ends the run (a test may start another).
  void Stop() {
    if (engine_)
      for (auto& m : modules_) m->Shutdown(*engine_);
    modules_.clear();
    engine_.reset();
    ResetClassState();
  }

  // Builds `scene` ("freeScene" unless asked) as --start-scene would, with these options.
  void Start(Options o, const std::string& scene = "freeScene") {
    ResetClassState();
    PreferencesStore::UseMemory();
    o.headless = true;
    o.startScene = scene;
    if (o.seed) Random::InitState(*o.seed);
    engine_ = std::make_unique<Engine>();
    modules_.push_back(std::make_unique<PhysicsModule>());
    modules_.push_back(std::make_unique<SystemModule<HeadTracking>>());
    auto player = std::make_unique<PlayerModule>();
    player_ = player.get();
    modules_.push_back(std::move(player));
    const LaunchSettings settings = LaunchSettingsOf(o);
    RegisterScenes(*engine_, settings);
    PrepareFirstScene(settings);
    for (auto& m : modules_) m->Setup(*engine_, o);
    engine_->LoadSceneNow(scene);
  }

  void Frame() {
    for (auto& m : modules_) m->BeforeFrame(*engine_);
    engine_->Frame(1.0 / 60);
    for (auto& m : modules_) m->AfterFrame(*engine_);
  }
  void RunFor(double seconds) {
    const double end = Now() + seconds;
    while (Now() < end - 1e-9) Frame();
  }
  double Now() const { return engine_->time().unscaledTime; }
  VirtualPlayer& player() { return player_->player(); }
  PlayerModule& control() { return *player_; }

  // Looks at a scene object for `seconds` (the gaze follows it while it moves).
  void LookAt(const std::string& name, double seconds) {
    player().LookAt(
        Now(), [this, name] { return control().ScenePoint(name); }, seconds);
  }
  // Runs until `done` holds or `seconds` have passed; whether it held.
  template <class Done>
  bool RunUntil(Done done, double seconds) {
    const double end = Now() + seconds;
    while (!done()) {
      if (Now() >= end) return false;
      Frame();
    }
    return true;
  }
  int Logged(const std::string& text, bool prefix = false) const {
    return GameLog::Get().CountCaptured(text, prefix);
  }
  // Captured log entries that end with `tail`.
  static int LoggedEndingWith(const std::string& tail) {
    int n = 0;
    for (const LogEntry& e : GameLog::Get().Captured())
      n += e.text.size() >= tail.size() &&
           e.text.compare(e.text.size() - tail.size(), tail.size(), tail) == 0;
    return n;
  }

  // Holds the T-pose until the calibration has succeeded, then stands.
  void Calibrate() {
    player().TPose(Now(), 3);
    RunFor(3.2);
    player().Stand(Now());
    RunFor(0.5);
  }

  static void ResetClassState() {
    AndroidStandIn::Reset();
    NuitrackLoader::Reset();
    NuitrackManager::ResetClassState();
    CurrentUserTracker::ResetState();
    TPoseCalibration::ResetClassState();
    CalibrationInfo::ResetClassState();
    GameModeParams::ResetFlags();
    LoadNextSceneTimed::ResetFlags();
    GameMode::Reset();
    VrRuntime::Reset();
    NewBallKickControl::ResetClassState();
    nuitrack::Nuitrack::SetRuntime(nullptr);
    SceneMapping::Current() = SceneMapping{};
  }

  std::unique_ptr<Engine> engine_;
  std::vector<std::unique_ptr<RunnerModule>> modules_;
  PlayerModule* player_ = nullptr;
};
