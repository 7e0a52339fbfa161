// A runner module that owns one engine system for the whole run: made and added to the engine
// before the first scene is built, removed before the engine goes away.
#pragma once

#include <memory>

#include "app/runner_module.h"
#include "platform/engine/engine.h"

template <class System>
class SystemModule final : public RunnerModule {
 public:
  void Setup(Engine& engine, const Options& options) override {
    (void)options;
    system_ = std::make_unique<System>();
    engine.AddSystem(system_.get());
  }
  void Shutdown(Engine& engine) override {
    if (!system_) return;
    engine.RemoveSystem(system_.get());
    system_.reset();
  }

 private:
  std::unique_ptr<System> system_;
};
