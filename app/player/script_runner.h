// Runs a parsed player script: each action when the simulated clock reaches its time, on the
// virtual player (with the action's own time, so that timing does not depend on the frame
// rate), through the PlayerControl for presses, scene points and quit, and hands over to the
// bot at `bot`.
#pragma once

#include <memory>

#include "app/player/player_hooks.h"
#include "app/player/player_script.h"

class ScriptRunner {
 public:
  // Seconds a script without quit (or bot) runs on after its last action is over.
  static constexpr double kAfterLastAction = 3.0;

  explicit ScriptRunner(PlayerScript script);

  // Starts every action due by control.Now(), then lets the bot act if it has taken over.
  // A `bot` line without a bot in this build, or a `press` of a UI object that is not
  // there, throws std::runtime_error naming the line (the run fails).
  void Update(PlayerControl& control);
  bool Done() const { return next_ >= script_.actions.size(); }
  // Performs one action now, whatever its time (the keyboard's actions).
  void Perform(const ScriptAction& a, PlayerControl& control) { Run(a, control); }
  bool BotActive() const { return bot_ != nullptr; }
  // When the run ends by itself (unless --seconds says how long it lasts): kAfterLastAction after
  // the last action's time and what it lasts (a T-pose's or a look's seconds); < 0 for a script
  // with quit or bot, which end the run their own way.
  double EndTime() const { return endTime_; }
  const std::string& source() const { return script_.source; }

 private:
  void Run(const ScriptAction& a, PlayerControl& control);
  void LiftFingers(double now);
  PlayerScript script_;
  size_t next_ = 0;
  double fingersUntil_ = -1;  // when the fingers of `fingers` leave the screen (< 0: none)
  double endTime_ = -1;
  std::unique_ptr<PlayerBot> bot_;
};
