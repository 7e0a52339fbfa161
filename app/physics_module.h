// The runner's physics: one PhysicsWorld for the run, added to the engine before the first
// scene is built and removed before the engine goes away.
#pragma once

#include <memory>

#include "app/runner_module.h"

class PhysicsWorld;

class PhysicsModule final : public RunnerModule {
 public:
  PhysicsModule();
  ~PhysicsModule() override;
  void Setup(Engine& engine, const Options& options) override;
  void Shutdown(Engine& engine) override;

 private:
  std::unique_ptr<PhysicsWorld> world_;
};
