#include "app/bot/bot_module.h"

void BotModule::Setup(Engine& engine, const Options& options) {
  (void)engine;
  BotHook::Set([] { return std::make_unique<Bot>(); });
  std::string who = ResolvePlayer(options);
  if (who != "bot" && who.rfind("bot:", 0) != 0) return;
  bot_ = std::make_unique<Bot>();
  std::string mode = who == "bot" ? "" : who.substr(4);
  // Nobody chosen and the full launch: the bot plays one arcade round.
  if (options.player.empty() && options.startScene.empty()) mode = "arcade";
  // A headless run with no time limit ends by itself: after ten balls of free play, or at the
  // final table of an arcade round; the tutorial's run ends back in the menu after its end.
  bot_->endsRun = options.headless && options.seconds < 0;
  if (bot_->endsRun && mode != "tutorial") bot_->ballLimit = 10;
  bot_->Begin(mode, control_);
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
