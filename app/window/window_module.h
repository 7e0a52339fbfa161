// The runner's pictures and sound: a window with the game's view and sound, or, headless,
// pictures only when a --screenshot is due (rendering never runs otherwise) and a silent
// recorder for the sound. Also the developer view (--camera) and the stereo view (--stereo).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/runner_module.h"
#include "app/window/display.h"
#include "platform/audio/audio_output.h"
#include "platform/engine/engine.h"
#include "platform/math/vecmath.h"

class SdlWindow;
class SdlAudioOutput;
class GlRenderer;
class PictureMaker;
class DeveloperCamera;

class WindowModule : public RunnerModule, public EngineSystem {
 public:
  WindowModule();
  ~WindowModule() override;

  void Setup(Engine& engine, const Options& options) override;
  void BeforeFrame(Engine& engine) override;
  bool WantsQuit() const override;
  double NextFrameTime() override;
  void Finish(Engine& engine) override;
  void Shutdown(Engine& engine) override;

  void OnRender() override;

  // Whether the game is paused for the window's state (minimised, or out of focus unless it
  // runs in the background).
  static bool ShouldPause(bool focused, bool minimised, bool runInBackground);

  // Called with the object's name when a click in the window presses a UI element, so that
  // recordings keep it as a press.
  void OnUiPress(std::function<void(const std::string&)> pressed) {
    uiPressed_ = std::move(pressed);
  }

  // Asked with the ray from the eye through a click that pressed no UI element (world
  // origin and direction); returns the name of the scene's button it pressed, or "" (then the
  // click takes the pointer). Pressed names reach OnUiPress too.
  using WorldClick = std::function<std::string(const Vector3&, const Vector3&)>;
  void OnWorldClick(WorldClick click) { worldClick_ = std::move(click); }

  bool windowed() const { return window_ != nullptr; }
  // Whether GL was started for pictures (headless: only once a screenshot was due).
  bool picturesStarted() const { return pictures_ != nullptr; }
  // What was played while no sound device was used.
  const SilentRecorder& recorder() const { return recorder_; }

 private:
  void OpenWindow(Engine& engine);
  void TakeDueScreenshots(bool atEnd);
  void WriteScreenshot(const ScreenshotRequest& r);
  void PaintWindow();
  bool Click(Vector2 pixel);
  bool ClickInScene(Vector2 pixel, Vector2 eyePicture);

  Options options_;
  Engine* engine_ = nullptr;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<GlRenderer> windowRenderer_;
  std::unique_ptr<SdlAudioOutput> sound_;
  std::unique_ptr<PictureMaker> pictures_;
  SilentRecorder recorder_;
  std::function<void(const std::string&)> uiPressed_;
  WorldClick worldClick_;
  Ref<DeveloperCamera> developer_;
  std::vector<bool> written_;
  bool minimised_ = false;
  bool focused_ = true;
  void UpdatePause(Engine& engine);
  bool setUp_ = false;
  std::chrono::steady_clock::time_point lastFrame_{};
  double lastDt_ = 0;
};
