// Frame time. Game time is scaled by timeScale; "unscaled" time is the simulated clock the
// runner advances (real time in a window, the fixed frame time headless).
#pragma once

struct TimeState {
  double time = 0;           // scaled game time at the start of this frame
  double unscaledTime = 0;   // unscaled simulated time since launch
  double fixedTime = 0;      // game time of the current or last physics step
  double levelLoadTime = 0;  // game time when the active scene was loaded
  double accumulator = 0;    // scaled time not yet stepped by physics
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;  // the physics step
  float timeScale = 1;
  float maximumDeltaTime = 1.f / 3.f;
  int frameCount = 0;
  long long physicsStepCount = 0;
  bool inFixedTimeStep = false;
};

// Static reads of the current engine's clock, as game code uses them.
namespace Time {
float deltaTime();  // the physics step inside physics ticks
float unscaledDeltaTime();
float fixedDeltaTime();
void SetFixedDeltaTime(float step);  // values <= 0 are refused (std::invalid_argument)
float time();
float unscaledTime();
float fixedTime();
float timeSinceLevelLoad();
float realtimeSinceStartup();  // unscaled simulated time
float timeScale();
void SetTimeScale(float s);
int frameCount();
double WallClockSeconds();  // seconds since the Unix epoch, real time
}  // namespace Time
