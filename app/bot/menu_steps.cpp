#include <memory>

#include "app/bot/bot.h"
#include "app/bot/bot_steps.h"
#include "scenes/launch_scenes.h"

namespace {
// The menu button the bot's mode picks; null for modes whose scenes are not playable yet.
const char* ModeButton(const std::string& mode) {
  if (mode.empty() || mode == "free") return "FreeMode";
  if (mode == "zombie") return "ZombieMode";
  if (mode == "tutorial") return "TutorialMode";
  if (mode == "arcade") return "ArcadeMode";
  if (mode == "duel") return "DuelMode";
  return nullptr;
}
}  // namespace

void AddGazeMenuSteps(Bot& bot) {
  // Looks at the button as a person would: long enough for the dwell, and again if nothing
  // happened (the gaze slipped, or the scene was not ready).
  auto lastLook = std::make_shared<double>(-1e9);
  bot.OnScene(LaunchScenes::kMenuScene, [lastLook](Bot& b, const Bot::Context& c) {
    const char* button = b.roundsPlayed > 0 ? nullptr : ModeButton(b.mode());
    if (!button) {  // back from its round, or a mode the menu does not pick
      b.QuitWhenIdle(c);
      return;
    }
    if (!b.Ready(c) || c.now - *lastLook < Bot::kGazeSeconds + 0.5) return;
    b.GazeAt(c, button);
    *lastLook = c.now;
  });
}
