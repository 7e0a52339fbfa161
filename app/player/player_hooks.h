// What the virtual player reaches in the game: UI objects it clicks by name (press, through
// UiInput), the scene points it looks at or touches, and the bot that a script hands over to
// (the game's bot registers here).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/math/vecmath.h"

class VirtualPlayer;

// What a bot (or a script) may do with the player; the runner implements it, so that every
// press and quit is also recorded.
class PlayerControl {
 public:
  virtual ~PlayerControl() = default;
  virtual VirtualPlayer& player() = 0;
  virtual double Now() const = 0;  // simulated seconds
  // The named scene object's position in the room frame (nullopt: no such object now).
  virtual std::optional<Vector3> ScenePoint(const std::string& objectName) = 0;
  // Clicks the named toggle or button as a finger would; false when nothing was pressed.
  virtual bool Press(const std::string& objectName) = 0;
  // A second person in view: walks in at t and stands dx, dz metres (sensor frame) from the
  // player's spot, or walks out (come false).
  virtual void Visitor(double t, bool come, float dx, float dz) = 0;
  virtual void Quit() = 0;
};

// The bot that a script's `bot` verb (or --player bot) hands over to.
class PlayerBot {
 public:
  virtual ~PlayerBot() = default;
  // Takes over at simulated time `now`; mode is "", "arcade", "free", "tutorial" or "zombie".
  virtual void Begin(const std::string& mode, PlayerControl& control) = 0;
  // Once per frame from then on, before the frame's behaviours run.
  virtual void Update(PlayerControl& control) = 0;
};

namespace BotHook {
using Factory = std::function<std::unique_ptr<PlayerBot>()>;
void Set(Factory factory);  // null removes it
bool Available();
std::unique_ptr<PlayerBot> Make();  // null when none is set
}  // namespace BotHook
