/*
 * Reads and changes settings held in the current engine's app member, so nothing is stored here
 * and another engine brings its own values. Quitting and pausing go straight to that engine. Apart
 * from OpenURL, these calls need a running engine: Engine::Current() throws std::logic_error when
 * there is none.
 */
#include "platform/engine/application.h"

#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"

namespace Application {
namespace {
Engine::AppSettings& A() { return Engine::Current().app; }
}  // namespace
int targetFrameRate() { return A().targetFrameRate; }
void SetTargetFrameRate(int fps) { A().targetFrameRate = fps; }
bool runInBackground() { return A().runInBackground; }
void SetRunInBackground(bool on) { A().runInBackground = on; }
void Quit() { Engine::Current().Quit(); }
bool isQuitRequested() { return Engine::Current().quitRequested(); }
void OpenURL(std::string_view url) { Debug::Log("engine: open URL " + std::string(url)); }
RuntimePlatform platform() { return static_cast<RuntimePlatform>(A().platform); }
// Platform and orientation are kept as plain ints and cast back on reading, so LandscapeLeft is
// stored as 3.
void SetPlatform(RuntimePlatform p) { A().platform = static_cast<int>(p); }
bool isPaused() { return Engine::Current().paused(); }
}  // namespace Application

namespace Screen {
namespace {
Engine::AppSettings& A() { return Engine::Current().app; }
}  // namespace
ScreenOrientation orientation() { return static_cast<ScreenOrientation>(A().screenOrientation); }
void SetOrientation(ScreenOrientation o) { A().screenOrientation = static_cast<int>(o); }
int sleepTimeout() { return A().sleepTimeout; }
void SetSleepTimeout(int t) { A().sleepTimeout = t; }
int width() { return A().screenWidth; }
int height() { return A().screenHeight; }
void SetSize(int w, int h) {
  A().screenWidth = w;
  A().screenHeight = h;
}
}  // namespace Screen
