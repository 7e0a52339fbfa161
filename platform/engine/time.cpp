/*
 * Reads and sets the clock of the current engine. Except for WallClockSeconds, which reads the
 * system clock, the functions look up Engine::Current() on each call, so they need a current
 * engine.
 */
#include "platform/engine/time.h"

#include <chrono>
#include <stdexcept>

#include "platform/engine/engine.h"

namespace Time {
namespace {
TimeState& T() { return Engine::Current().time(); }
}  // namespace
float deltaTime() { return T().inFixedTimeStep ? T().fixedDeltaTime : T().deltaTime; }
float unscaledDeltaTime() { return T().unscaledDeltaTime; }
float fixedDeltaTime() { return T().fixedDeltaTime; }
void SetFixedDeltaTime(float step) {
  // Written as a negated comparison so that NaN is refused along with zero and negative steps.
  if (!(step > 0.f)) throw std::invalid_argument("the physics step must be positive");
  T().fixedDeltaTime = step;
}
float time() { return static_cast<float>(T().inFixedTimeStep ? T().fixedTime : T().time); }
float unscaledTime() { return static_cast<float>(T().unscaledTime); }
float fixedTime() { return static_cast<float>(T().fixedTime); }
// Subtracted as doubles before narrowing, so a short time since loading stays precise when the
// game clock is large.
float timeSinceLevelLoad() { return static_cast<float>(T().time - T().levelLoadTime); }
float realtimeSinceStartup() { return static_cast<float>(T().unscaledTime); }
float timeScale() { return T().timeScale; }
void SetTimeScale(float s) { T().timeScale = s < 0.f ? 0.f : s; }
int frameCount() { return T().frameCount; }
double WallClockSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace Time
