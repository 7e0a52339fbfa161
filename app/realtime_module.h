// --realtime: paces a headless run like the window, so that simulated time keeps step with the
// wall clock (two processes that mirror each other, demos). After each frame it waits until
// the frame's simulated time has passed since the run began; a run that falls behind catches
// up without waiting, but by no more than the engine's maximum delta time: after a stall the
// rest is lost, as a window's long frame is.
#pragma once

#include <chrono>
#include <functional>
#include <thread>
#include <utility>

#include "app/runner_module.h"
#include "platform/engine/engine.h"

class RealtimeModule final : public RunnerModule {
 public:
  using Clock = std::chrono::steady_clock;
  // The wall clock and the wait (tests give their own).
  struct Wall {
    std::function<Clock::time_point()> now = [] { return Clock::now(); };
    std::function<void(Clock::time_point)> sleepUntil = [](Clock::time_point t) {
      std::this_thread::sleep_until(t);
    };
  };

  RealtimeModule() = default;
  explicit RealtimeModule(Wall wall) : wall_(std::move(wall)) {}

  void Setup(Engine& engine, const Options& options) override {
    (void)engine;
    on_ = options.realtime;
    start_ = wall_.now();
  }
  void AfterFrame(Engine& engine) override {
    if (!on_) return;
    auto due = start_ + Seconds(engine.time().unscaledTime);
    const auto lag = wall_.now() - due;
    const auto maxLag = Seconds(engine.time().maximumDeltaTime);
    if (lag > maxLag) {
      start_ += lag - maxLag;
      due += lag - maxLag;
    }
    wall_.sleepUntil(due);
  }

 private:
  static Clock::duration Seconds(double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
  }
  Wall wall_;
  bool on_ = false;
  Clock::time_point start_;
};
