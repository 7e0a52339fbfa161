// Runs the bot when it is the player from the start (`--player bot[:MODE]`, or no --player on
// a headless run), through the player module's control; and makes the bot available to the
// `bot` script verb.
#pragma once

#include <memory>
#include <string>

#include "app/bot/bot.h"
#include "app/player/player_module.h"
#include "app/runner_module.h"

class BotModule : public RunnerModule {
 public:
  // `control` is borrowed: the player module, which outlives this module's calls.
  explicit BotModule(PlayerControl& control) : control_(control) {}

  void Setup(Engine& engine, const Options& options) override;
  void BeforeFrame(Engine& engine) override;
  void Finish(Engine& engine) override;
  void Shutdown(Engine& engine) override;

  Bot* bot() const { return bot_.get(); }

 private:
  PlayerControl& control_;
  std::unique_ptr<Bot> bot_;
};
