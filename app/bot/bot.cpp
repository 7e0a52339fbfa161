#include "app/bot/bot.h"

#include <cstdarg>
#include <cstdio>

#include "app/bot/bot_steps.h"
#include "app/player/virtual_player.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui_input.h"

void LogBotLine(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n < 0) return;
  // The count leaves out the terminator, so 255 characters still fit and 256 take the heap path.
  if (size_t(n) < sizeof line) {
    Debug::Log(std::string_view(line, size_t(n)));
    return;
  }
  std::string whole(size_t(n) + 1, '\0');
  // The first pass used up the arguments, so they are started again.
  va_start(args, format);
  std::vsnprintf(whole.data(), whole.size(), format, args);
  va_end(args);
  whole.pop_back();
  Debug::Log(whole);
}

Bot::Bot() {
  // Order matters: a later group's step for the same scene replaces an earlier one.
  AddLaunchSteps(*this);
  AddGazeMenuSteps(*this);
  AddCalibrationSteps(*this);
  AddFreePlaySteps(*this);
  AddZombieSteps(*this);
  AddTutorialSteps(*this);
}

void Bot::OnScene(const std::string& scene, Step step) { steps_[scene] = std::move(step); }

void Bot::AddGuard(Guard guard) { guards_.push_back(std::move(guard)); }

void Bot::AddFinish(std::function<void(const Bot&)> finish) {
  finishers_.push_back(std::move(finish));
}

void Bot::Finish() {
  for (auto& f : finishers_) f(*this);
}

void Bot::Begin(const std::string& mode, PlayerControl& control) {
  mode_ = mode;
  lastAction_ = control.Now();
  Debug::Log("bot: takes over" + (mode.empty() ? std::string() : " for " + mode));
}

void Bot::Update(PlayerControl& control) {
  double now = control.Now();
  const std::string& scene = SceneManager::activeSceneName();
  if (scene != scene_) {
    scene_ = scene;
    sceneSince_ = now;
    lastAction_ = now;  // a person looks at a new screen before acting
  }
  const Context context{control, now, now - sceneSince_};
  for (const Guard& guard : guards_)
    if (guard(*this, context)) return;
  auto it = steps_.find(scene);
  if (it != steps_.end()) {
    it->second(*this, context);
    return;
  }
  QuitWhenIdle(context);
}

void Bot::QuitWhenIdle(const Context& c) {
  if (!endsRun || c.inScene < kIdleSeconds || idleQuit_) return;
  idleQuit_ = true;
  Debug::Log("bot: nothing to do in " + scene_ + "; the run ends");
  c.control.Quit();
}

// The tiny allowance keeps rounding in the time difference from delaying an action by a frame.
bool Bot::Ready(const Context& c) const { return c.now - lastAction_ >= reactionSeconds - 1e-9; }

// The player's press goes through PlayerControl (recorded); a UI element that is not
// registered there is pressed through the UI directly.
bool Bot::Press(const Context& c, std::string_view objectName) {
  if (!Ready(c)) return false;
  // Marked before the outcome is known, so a failed press also waits out the reaction time before
  // a retry.
  Acted(c);
  std::string name(objectName);
  bool pressed = c.control.Press(name) || UiInput::Press(name);
  LogBotLine("bot: press %s%s", name.c_str(), pressed ? "" : " (nothing to press)");
  return pressed;
}

void Bot::Acted(const Context& c) { lastAction_ = c.now; }

void Bot::GazeAt(const Context& c, const std::string& objectName) {
  PlayerControl* control = &c.control;
  // The target is looked up after this call returns, so the lambda holds its own copy of the name
  // and not the short-lived context.
  control->player().LookAt(
      c.now, [control, objectName] { return control->ScenePoint(objectName); }, kGazeSeconds);
  Acted(c);
}
