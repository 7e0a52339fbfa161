// --realtime: paces a headless run like the window, so that simulated time keeps step with the
// wall clock (two processes that mirror each other, demos). After each frame it waits until
// the frame's simulated time has passed since the run began; a run that falls behind catches
// up without waiting.
#pragma once

#include <chrono>
#include <thread>

#include "app/runner_module.h"
#include "platform/engine/engine.h"

class RealtimeModule final : public RunnerModule {
 public:
  void Setup(Engine& engine, const Options& options) override {
    (void)engine;
    on_ = options.realtime;
    start_ = std::chrono::steady_clock::now();
  }
  void AfterFrame(Engine& engine) override {
    if (!on_) return;
    const auto due = start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(engine.time().unscaledTime));
    std::this_thread::sleep_until(due);
  }

 private:
  bool on_ = false;
  std::chrono::steady_clock::time_point start_;
};
