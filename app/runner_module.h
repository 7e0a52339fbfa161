// A piece of the runner with its own set-up and per-frame work (physics world, sensor,
// window, virtual player, ...). The runner calls every module in the order of MakeModules.
#pragma once

#include <memory>
#include <vector>

#include "app/cli.h"

class Engine;

class RunnerModule {
 public:
  virtual ~RunnerModule() = default;
  // Reads and checks the outside files the module plays from (a script, a recording) before
  // anything of the run is printed; throws CliError to refuse them.
  virtual void ReadInput(const Options& options) { (void)options; }
  virtual void Setup(Engine& engine, const Options& options) {
    (void)engine;
    (void)options;
  }
  virtual void BeforeFrame(Engine& engine) { (void)engine; }
  virtual void AfterFrame(Engine& engine) { (void)engine; }
  // Whether the module wants the run to end (the window was closed, the bot finished).
  virtual bool WantsQuit() const { return false; }
  // Unscaled seconds the next frame should last; < 0 leaves it to the runner.
  virtual double NextFrameTime() { return -1; }
  virtual void Finish(Engine& engine) { (void)engine; }
  // Tear-down before the engine goes away (systems removed from it).
  virtual void Shutdown(Engine& engine) { (void)engine; }
};

std::vector<std::unique_ptr<RunnerModule>> MakeModules(const Options& options);
