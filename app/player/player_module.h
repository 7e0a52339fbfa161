// The runner module of who stands in front of the simulated sensor (--player script:PATH,
// replay:PATH, none), of --record and of the device stand-ins (--library-load for the Android
// answer, the VR runtime and the motion sensors). Before each frame it starts the script's due
// actions (presses and quit happen there, as the bot's do) or plays the recording's presses;
// in the engine's input stage it sets the headset's pose from the player's head (or the
// recording) and advances the motion sensors, and records the frame.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/player/player_hooks.h"
#include "app/player/recording.h"
#include "app/player/script_runner.h"
#include "app/player/virtual_player.h"
#include "app/runner_module.h"
#include "platform/engine/engine.h"
#include "platform/sensor/sim_runtime.h"

class KeyboardPlayer;
class KickChargeBar;

// Who plays: the --player value, or the default for the run ("bot" headless or without a
// display, "keyboard" in a window) when none was given.
std::string ResolvePlayer(const Options& options);

class PlayerModule : public RunnerModule, public EngineSystem, public PlayerControl {
 public:
  PlayerModule();
  ~PlayerModule() override;

  // RunnerModule. ReadInput throws CliError for a bad --library-load value, a bad script or a
  // refused recording (nothing runs then).
  void ReadInput(const Options& options) override;
  void Setup(Engine& engine, const Options& options) override;
  void BeforeFrame(Engine& engine) override;
  // A replay ends with the recording's last frame.
  void AfterFrame(Engine& engine) override;
  bool WantsQuit() const override { return quit_; }
  void Finish(Engine& engine) override;
  void Shutdown(Engine& engine) override;

  // EngineSystem
  void OnInput() override;

  // PlayerControl
  VirtualPlayer& player() override { return *player_; }
  double Now() const override;
  std::optional<Vector3> ScenePoint(const std::string& objectName) override;
  bool Press(const std::string& objectName) override;
  void Visitor(double t, bool come, float dx, float dz) override;
  void Quit() override { quit_ = true; }
  // A press made elsewhere (a click in the window): recorded with this frame's presses.
  void RecordPress(const std::string& objectName) { pressesThisFrame_.push_back(objectName); }
  // Presses a button hanging in the scene by name (a desktop click on a gaze button played back
  // or scripted) when no UI element of that name is there; returns whether one was pressed.
  // Whether the game waits for the player's T-pose (the keyboard's hint); set before ReadInput.
  void AskTPose(std::function<bool()> ask) { askTPose_ = std::move(ask); }
  void OnScenePress(std::function<bool(const std::string&)> press) {
    scenePress_ = std::move(press);
  }

  const std::shared_ptr<nuitrack::SimulatedRuntime>& runtime() const { return runtime_; }

 private:
  const EngineFrameRecord* ReplayRecord(int frameCount);
  void PollKeyboard();
  Engine* engine_ = nullptr;
  std::shared_ptr<nuitrack::SimulatedRuntime> runtime_;
  std::shared_ptr<VirtualPlayer> player_;
  std::shared_ptr<Crowd> crowd_;  // the player and, once called in, the visitor
  std::shared_ptr<VirtualPlayer> visitor_;
  Vector3 visitorAt_{0, 0, 0};
  bool visitorIn_ = false;
  double visitorNext_ = 0;  // the time of his last action
  std::unique_ptr<ScriptRunner> script_;
  std::unique_ptr<KeyboardPlayer> keyboard_;  // --player keyboard: keys become script lines
  std::unique_ptr<ScriptRunner> keyboardRunner_;
  Ref<KickChargeBar> chargeBar_;
  std::function<bool(const std::string&)> scenePress_;
  std::function<bool()> askTPose_;
  std::string keyboardScene_;  // the scene the keyboard last saw
  static constexpr float kLookAtTheBall =
      -50.f;  // degrees of the head's pitch  // the keyboard's kick charge on the view
  std::unique_ptr<Recording> replay_;
  size_t replayNext_ = 0;
  std::unique_ptr<RecordingWriter> writer_;
  std::vector<std::string> pressesThisFrame_;
  bool quit_ = false;
  bool scriptEndsRun_ = true;
  bool added_ = false;
  double lastTime_ = 0;
};
