/*
 * Runs the desktop side of the engine: window events come in before a frame, pictures go out in
 * OnRender(), and NextFrameTime() paces the loop. Whether window_ is set decides the mode, since a
 * window that fails to open leaves it null and the run goes on headless. Setup() must come first
 * and Shutdown() last; Finish() takes the screenshots still owed.
 */
#include "app/window/window_module.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "app/window/developer_camera.h"
#include "app/window/picture_maker.h"
#include "app/window/sdl_window.h"
#include "app/window/view_painter.h"
#include "platform/audio/sdl_audio_output.h"
#include "platform/engine/application.h"
#include "platform/engine/debug_log.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_input.h"

namespace {
// A variable set to an empty string counts as unset.
bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}
}  // namespace

bool DisplayAvailable() { return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY"); }

WindowModule::WindowModule() = default;
WindowModule::~WindowModule() = default;

void WindowModule::Setup(Engine& engine, const Options& options) {
  options_ = options;
  engine_ = &engine;
  // One flag for each screenshot request, at the same index.
  written_.assign(options.screenshots.size(), false);
  engine.AddSystem(this);
  setUp_ = true;
  if (!options.headless) OpenWindow(engine);
  // Covers a headless run, a window that failed to open and a window without a sound device, as
  // OpenWindow() leaves sound_ null in each case.
  if (!window_ || !sound_) Audio::SetOutput(&recorder_);
  developer_ = DeveloperCamera::Create(options.camera);
}

void WindowModule::OpenWindow(Engine& engine) {
  if (!DisplayAvailable()) {
    Debug::LogWarning("engine: no display; running headless");
    return;
  }
  try {
    window_ = std::make_unique<SdlWindow>("VR Football", Screen::width(), Screen::height());
    windowRenderer_ = std::make_unique<GlRenderer>();
  } catch (const std::exception& e) {
    // The window may already exist when the renderer throws. Both are dropped, so that later tests
    // of window_ take the headless path.
    windowRenderer_.reset();
    window_.reset();
    Debug::LogWarning(std::string("engine: ") + e.what() + "; running headless");
    return;
  }
  // The window's real size can differ from the one asked for.
  Screen::SetSize(window_->width(), window_->height());
  Debug::Log("engine: window " + std::to_string(window_->width()) + "x" +
             std::to_string(window_->height()));
  pictures_ = std::make_unique<PictureMaker>(windowRenderer_.get());
  sound_ = std::make_unique<SdlAudioOutput>();
  if (sound_->ok()) {
    Audio::SetOutput(sound_.get());
  } else {
    Debug::LogWarning("engine: no sound device (" + sound_->failure() +
                      "); sounds go to the silent recorder");
    sound_.reset();
  }
  lastFrame_ = std::chrono::steady_clock::now();
  (void)engine;
}

// The game pauses while the window is minimised or, unless it runs in the background, while it
// does not have the focus: as a phone app does in the background.
bool WindowModule::ShouldPause(bool focused, bool minimised, bool runInBackground) {
  return minimised || (!focused && !runInBackground);
}

void WindowModule::UpdatePause(Engine& engine) {
  bool pause = ShouldPause(focused_, minimised_, engine.app.runInBackground);
  // Focus and minimise events often arrive together; only a change of the combined result reaches
  // the engine and the sound.
  if (pause == engine.paused()) return;
  engine.SetPaused(pause);
  if (sound_) sound_->SetPaused(pause);
}

void WindowModule::BeforeFrame(Engine& engine) {
  if (!window_) return;
  SdlWindow::Handlers h;
  h.focus = [this, &engine](bool on) {
    // The flag must be stored before UpdatePause(), which reads it.
    focused_ = on;
    engine.SetFocused(on);
    UpdatePause(engine);
  };
  h.minimised = [this, &engine](bool on) {
    minimised_ = on;
    UpdatePause(engine);
  };
  h.resized = [](int w, int hgt) { Screen::SetSize(w, hgt); };
  h.click = [this](Vector2 p) { return Click(p); };
  window_->PollEvents(h);
}

// A click on a UI element presses it, as UiInput::ClickAt does, and tells who records presses.
bool WindowModule::Click(Vector2 pixel) {
  const Vector2 size{static_cast<float>(window_->width()), static_cast<float>(window_->height())};
  const EyeAt eye = EyeUnder(pixel, size, options_.stereo);
  // The eye's UI is tested with the pixel inside that eye, the desktop overlays with the pixel in
  // the whole window. In a stereo window 1280 wide, a click at x 900 is 260 for the right eye and
  // 900 for the overlays.
  Selectable* s = UiInput::HitTest(eye.pixel, eye.view, pixel, UiView{size, false, true});
  if (s) {
    // An element that refuses the press still ends the search: the scene behind it is not tried,
    // and false lets the window take the pointer.
    if (!s->Press()) return false;
    if (uiPressed_) uiPressed_(s->gameObject()->name);
    return true;
  }
  return ClickInScene(eye.pixel, eye.view.picture);
}

// A click on a button hanging in the scene (the gaze's buttons) presses it.
bool WindowModule::ClickInScene(Vector2 pixel, Vector2 eyePicture) {
  Camera* cam = Camera::main();
  if (!worldClick_ || !cam) return false;
  const Vector3 dir = cam->ScreenPointToDirection(pixel, static_cast<int>(eyePicture.x),
                                                  static_cast<int>(eyePicture.y));
  const std::string pressed = worldClick_(cam->transform()->position(), dir);
  if (pressed.empty()) return false;
  if (uiPressed_) uiPressed_(pressed);
  return true;
}

bool WindowModule::WantsQuit() const { return window_ && window_->closeRequested(); }

double WindowModule::NextFrameTime() {
  if (!window_) return -1;
  using Clock = std::chrono::steady_clock;
  int fps = Application::targetFrameRate();
  // Without a positive target rate the loop runs at 60 frames a second.
  if (fps <= 0) fps = 60;
  const auto period = std::chrono::duration<double>(1.0 / fps);
  auto due = lastFrame_ + std::chrono::duration_cast<Clock::duration>(period);
  // At 60 a second the period is about 16.7 ms, so a frame ready after 5 ms sleeps for the other
  // 11.7. The step is measured after the sleep and so includes any oversleep.
  if (Clock::now() < due) std::this_thread::sleep_until(due);
  auto now = Clock::now();
  double dt = std::chrono::duration<double>(now - lastFrame_).count();
  lastFrame_ = now;
  // A stall (a window drag, a slow disk) is not played as one long frame: the game's clock
  // loses what is over the bound, as the physics' catch-up does.
  return std::min<double>(dt, engine_->time().maximumDeltaTime);
}

void WindowModule::OnRender() {
  // Placed before the screenshots and the window are painted, so both show the same view.
  if (developer_) developer_->Place(engine_ ? engine_->time().unscaledDeltaTime : 0.f);
  TakeDueScreenshots(false);
  if (window_ && !minimised_) PaintWindow();
}

void WindowModule::PaintWindow() {
  window_->MakeCurrent();
  PaintView(*windowRenderer_, {0, 0, window_->width(), window_->height()}, options_.stereo);
  window_->Swap();
}

void WindowModule::TakeDueScreenshots(bool atEnd) {
  const double now = engine_->time().unscaledTime;
  for (size_t i = 0; i < options_.screenshots.size(); ++i) {
    const ScreenshotRequest& r = options_.screenshots[i];
    if (written_[i]) continue;
    // A negative time means the end of the run only. The small tolerance absorbs rounding in the
    // summed clock: ten steps of 0.1 add up to just under 1, yet a picture asked for at 1 s is
    // due.
    bool due = r.atSeconds < 0 ? atEnd : (atEnd || now >= r.atSeconds - 1e-9);
    if (!due) continue;
    if (atEnd && r.atSeconds >= 0)
      Debug::LogWarning("engine: the run ended before " + Fmt::Fixed(r.atSeconds, 3) +
                        " s; screenshot " + r.path + " shows its end");
    // Marked before writing, so a write that throws is not tried again by Finish().
    written_[i] = true;
    WriteScreenshot(r);
  }
}

void WindowModule::WriteScreenshot(const ScreenshotRequest& r) {
  // Reached without a window only; PictureMaker then starts its own GL, at the first picture due.
  if (!pictures_) pictures_ = std::make_unique<PictureMaker>();
  int w = window_ ? window_->width() : Screen::width();
  int h = window_ ? window_->height() : Screen::height();
  pictures_->Write(r.path, w, h, options_.stereo);
  Debug::Log("engine: screenshot " + r.path);
}

void WindowModule::Finish(Engine& engine) {
  (void)engine;
  // A zero step puts the camera in place for the last pictures without advancing it in time.
  if (developer_) developer_->Place(0.f);
  TakeDueScreenshots(true);
}

void WindowModule::Shutdown(Engine& engine) {
  // Makes a second call, or one without Setup(), do nothing.
  if (!setUp_) return;
  setUp_ = false;
  engine.RemoveSystem(this);
  // Detached before sound_ is destroyed, so that Audio does not keep a pointer to a dead output.
  Audio::SetOutput(nullptr);
  if (Camera::developerView() && developer_) Camera::SetDeveloperView(nullptr);
  // The order matters: the picture maker borrows the window's renderer, and the renderer needs the
  // window's context current while it is destroyed, so the window goes last.
  pictures_.reset();
  if (window_) window_->MakeCurrent();
  windowRenderer_.reset();
  sound_.reset();
  window_.reset();
}
