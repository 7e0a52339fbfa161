#include "app/bot/bot.h"
#include "app/bot/bot_steps.h"
#include "platform/engine/game_object.h"
#include "platform/ui/toggle.h"
#include "scenes/launch_scenes.h"

namespace {
// Ticks the acceptance toggle, then presses the accept button once it is usable.
void AcceptConsent(Bot& bot, const Bot::Context& c) {
  GameObject* toggleObject = GameObject::Find(LaunchScenes::kAcceptToggle);
  if (!toggleObject) return;  // consent stored, or accepted: the scene moves on by itself
  Toggle* toggle = toggleObject->GetComponent<Toggle>();
  bot.Press(c,
            toggle && !toggle->isOn() ? LaunchScenes::kAcceptToggle : LaunchScenes::kAcceptButton);
}

void ChoosePlayer(Bot& bot, const Bot::Context& c) {
  if (GameObject::Find(LaunchScenes::kPlayerButton)) bot.Press(c, LaunchScenes::kPlayerButton);
}
}  // namespace

void AddLaunchSteps(Bot& bot) {
  bot.OnScene(LaunchScenes::kConsentScene, AcceptConsent);
  bot.OnScene(LaunchScenes::kRoleScene, ChoosePlayer);
}
