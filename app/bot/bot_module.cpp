#include "app/bot/bot_module.h"

void BotModule::Setup(Engine& engine, const Options& options) {
  (void)engine;
  BotHook::Set([] { return std::make_unique<Bot>(); });
  std::string who = ResolvePlayer(options);
  if (who != "bot" && who.rfind("bot:", 0) != 0) return;
  bot_ = std::make_unique<Bot>();
  // A headless run with no time limit plays a round of ten balls and ends by itself.
  if (options.headless && options.seconds < 0) bot_->ballLimit = 10;
  bot_->Begin(who == "bot" ? "" : who.substr(4), control_);
}

void BotModule::BeforeFrame(Engine& engine) {
  (void)engine;
  if (bot_) bot_->Update(control_);
}

void BotModule::Finish(Engine& engine) {
  (void)engine;
  if (bot_) bot_->Finish();
}

void BotModule::Shutdown(Engine& engine) {
  (void)engine;
  bot_.reset();
  BotHook::Set(nullptr);
}
