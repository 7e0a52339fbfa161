// The guided tutorial: the bot reads the instruction on "TutorialText" and does what it asks.
// A step that waits for "TutorialNextButton" gets a look at the button; the exit hint a look
// back at "BackButton". The kicking, heading and ball requests are free play's (the targets
// sit on the goal where its kicks go); what free play does not know is the head button, which
// the bot touches when that is the only ball button shown. Back in the menu it ends the run.
// A step it cannot get past (the keeper, grown fast with the scene's goals, saving every
// header) it gives up as a person would: after a while on one instruction it looks back at the
// menu button.
#include <memory>
#include <string>

#include "app/bot/bot.h"
#include "app/bot/bot_steps.h"
#include "app/player/virtual_player.h"
#include "ball/ball_manager.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/render/text_mesh.h"
#include "scenes/launch_scenes.h"

namespace {

using Side = nuitrack::Side;

constexpr double kReachSeconds = 2.6;     // touch the head button and let the ball come
constexpr double kMenuSeconds = 3;        // in the menu after the tutorial, before quitting
constexpr double kNoTutorialSeconds = 2;  // in free play without the tutorial, before quitting
// On one instruction this long (or on its cleared text), the bot gives the tutorial up; the
// slowest steps it gets past take about 200 s.
constexpr double kGiveUpSeconds = 300;

// The texts of the steps that wait for a next press.
bool WaitsForNext(const std::string& text) {
  static const char* const kTexts[] = {
      "LET'S LEARN HOW TO KICK THE BALL\n\nKICK THE BALL AND SCORE A GOAL",
      "YOU PLAY THE GAME\n WITHOUT VICOVR SENSOR\nYOU CAN ONLY\n HEAD THE BALL ",
      "A MASHINE WILL PASS YOU THE BALL\nMAKE A HEADED GOAL",
      "NOW HIT THE TARGET",
      "GREAT JOB! DO IT ONES AGAIN!",
      "SCORE A GOAL WHEN THERE\n IS A GOALKEEPER",
      "YOU SUCCESSFULLY FINISHED TRAINING"};
  for (const char* t : kTexts)
    if (text == t) return true;
  return false;
}
// The instruction on one line, its line breaks as blanks.
std::string OneLine(std::string text) {
  for (char& ch : text)
    if (ch == '\n') ch = ' ';
  return text;
}

bool IsExitHint(const std::string& text) { return text.starts_with("\nIF YOU WANT TO QUIT"); }

struct Tutorial {
  double busyUntil = 0;   // looking at a button: free play waits too
  double reachUntil = 0;  // touching the head button: free play heads the ball meanwhile
  bool finished = false;  // looked back at the menu button
  std::string read;       // the instruction last read
  double readAt = 0;      // when it was put up
  bool gaveUp = false;    // stuck on one step: going back to the menu
  double inMenuSince = -1;
  bool quit = false;  // ended the run: there was no tutorial to follow
};

void LookAt(Tutorial& t, Bot& bot, const Bot::Context& c, const std::string& name) {
  bot.GazeAt(c, name);
  Debug::Log("bot: look at " + name);
  t.busyUntil = c.now + Bot::kGazeSeconds + 0.5;
}

// Sensor play's head step: the head button is the only ball button; the bot touches it with
// the hand on its side when no ball is in play.
bool TouchHeadButton(Tutorial& t, Bot& bot, const Bot::Context& c) {
  if (!c.control.ScenePoint("HeadButton") || c.control.ScenePoint("KickButton")) return false;
  if (FindObjectOfType<BallManager>()) return false;
  c.control.player().Reach(c.now, Side::kLeft,
                           [&control = c.control] { return control.ScenePoint("HeadButton"); });
  Debug::Log("bot: touch HeadButton");
  bot.Acted(c);
  t.reachUntil = c.now + kReachSeconds;
  return true;
}

// True while the tutorial holds the scene's own step back.
bool TutorialStep(Tutorial& t, Bot& bot, const Bot::Context& c) {
  const std::string& scene = SceneManager::activeSceneName();
  if (scene == LaunchScenes::kMenuScene && t.finished) {
    if (t.inMenuSince < 0) t.inMenuSince = c.now;
    if (c.now - t.inMenuSince >= kMenuSeconds) c.control.Quit();
    return true;
  }
  if (scene != "freeScene") return false;
  // Free play without the tutorial (started there, not from the menu): nothing to follow.
  if (!GameObject::Find("Tutorial") && t.read.empty()) {
    if (bot.endsRun && c.inScene >= kNoTutorialSeconds && !t.quit) {
      t.quit = true;
      Debug::Log("bot: no tutorial in freeScene; the run ends");
      c.control.Quit();
    }
    return false;
  }
  GameObject* textObject = GameObject::Find("TutorialText");
  if (!textObject) return false;
  const std::string& text = textObject->GetComponent<TextMesh>()->text;
  if (text != t.read) {
    t.read = text;
    t.readAt = c.now;
    if (!text.empty()) Debug::Log("bot: reads " + OneLine(text));
  }
  if (c.now < t.busyUntil) return true;
  if (!t.finished && c.now - t.readAt >= kGiveUpSeconds) {
    t.gaveUp = true;
    t.finished = true;
    Debug::Log("bot: gives the tutorial up after " + std::to_string(int(kGiveUpSeconds)) +
               " s at one step");
  }
  if (t.gaveUp) {
    if (bot.Ready(c)) LookAt(t, bot, c, "BackButton");
    return true;
  }
  if (WaitsForNext(text)) {
    if (bot.Ready(c)) LookAt(t, bot, c, "TutorialNextButton");
    return true;
  }
  if (IsExitHint(text)) {
    if (bot.Ready(c)) {
      LookAt(t, bot, c, "BackButton");
      t.finished = true;
    }
    return true;
  }
  return c.now >= t.reachUntil && bot.Ready(c) && TouchHeadButton(t, bot, c);
}

}  // namespace

void AddTutorialSteps(Bot& bot) {
  auto t = std::make_shared<Tutorial>();
  bot.AddGuard([t](Bot& b, const Bot::Context& c) {
    return b.mode() == "tutorial" && TutorialStep(*t, b, c);
  });
}
