/*
 * Keeps the bot factory in a function-local static, built at first use, so registering during
 * static initialisation works in whatever order.
 */
#include "app/player/player_hooks.h"

namespace {
BotHook::Factory& Factory() {
  static BotHook::Factory f;
  return f;
}

}  // namespace

namespace BotHook {
void Set(Factory factory) { ::Factory() = std::move(factory); }
bool Available() { return static_cast<bool>(::Factory()); }
std::unique_ptr<PlayerBot> Make() { return ::Factory() ? ::Factory()() : nullptr; }
}  // namespace BotHook
