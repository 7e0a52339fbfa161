// The bot: plays the game the way a person would, through what a person has (UI presses and
// the virtual player's body, both through PlayerControl, so that a recording keeps them).
// Each scene has a step that the bot runs every frame while that scene is active; a step acts
// only once the bot's reaction time since its last action has passed. Each part of the game
// adds its scenes' steps (bot_steps.h): the launch now, later the calibration T-pose, free
// play and the gaze menu.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/player/player_hooks.h"

class Bot : public PlayerBot {
 public:
  Bot();

  // What a step sees: the control of the player, the simulated time and the time in this scene.
  struct Context {
    PlayerControl& control;
    double now;
    double inScene;
  };
  using Step = std::function<void(Bot&, const Context&)>;

  // The step for a scene; replaces an earlier one for that scene.
  void OnScene(const std::string& scene, Step step);
  // A step run in every scene before the scene's own step, in the order added; one that
  // returns true holds the scene's step back this frame (the calibration T-pose does).
  using Guard = std::function<bool(Bot&, const Context&)>;
  void AddGuard(Guard guard);

  // PlayerBot. `mode` is what the bot picks in the mode menu: "" (the default), "arcade",
  // "free", "tutorial" or "zombie".
  void Begin(const std::string& mode, PlayerControl& control) override;
  // Runs the active scene's step. Needs a current engine.
  void Update(PlayerControl& control) override;

  // Called once at the end of the run, in the order added (steps' summaries).
  void AddFinish(std::function<void(const Bot&)> finish);
  void Finish();

  // For steps: whether the reaction time since the last action has passed.
  bool Ready(const Context& c) const;
  // Presses the UI element of that name as a finger would (once ready); logs "bot: press NAME"
  // and returns whether it pressed.
  bool Press(const Context& c, std::string_view objectName);
  // Marks an action done now (steps that act through the body call it).
  void Acted(const Context& c);
  // Looks at the scene object of that name (followed as it moves) for kGazeSeconds, as a
  // person would at a gaze button, and marks the action done.
  void GazeAt(const Context& c, const std::string& objectName);
  // A gaze button's dwell and a margin.
  static constexpr double kGazeSeconds = 2.5;

  const std::string& mode() const { return mode_; }
  double reactionSeconds = 0.6;
  // When above zero, the play steps end the run (through the control's Quit) once this many
  // balls have been played and the last one has had time to land.
  int ballLimit = 0;
  // The run has no time limit: the bot ends it once its mode has nothing left to do (each
  // mode's steps see to their end; a scene without a step ends it after kIdleSeconds).
  bool endsRun = false;
  static constexpr double kIdleSeconds = 20;
  // A run that ends by itself ends once the bot has been kIdleSeconds in this scene with
  // nothing to do there (logged once).
  void QuitWhenIdle(const Context& c);
  // Arcade rounds that have reached the final table; after one the menu step picks nothing.
  int roundsPlayed = 0;
  // A new person stands in front of the sensor (a duel's second player): the calibration step
  // takes the T-pose again, though the kept calibration has succeeded before.
  bool calibrateAgain = false;
  // Zombie games started: the run's closing line then tells what the bot did against them.
  int zombieGames = 0;

 private:
  std::string mode_;
  std::map<std::string, Step> steps_;
  std::vector<Guard> guards_;
  std::vector<std::function<void(const Bot&)>> finishers_;
  std::string scene_;
  double sceneSince_ = 0;
  double lastAction_ = 0;
  bool idleQuit_ = false;
};
