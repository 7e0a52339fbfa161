/*
 * Steps through a script's actions in order as the clock passes their times, turning each into a
 * call on the virtual player, the control or the input feed. Update must be called repeatedly: it
 * lifts fingers whose time is up, starts what is due, then lets a bot act, even one begun in the
 * same call.
 */
#include "app/player/script_runner.h"

#include <algorithm>
#include <stdexcept>

#include "app/player/virtual_player.h"
#include "platform/input/input.h"

ScriptRunner::ScriptRunner(PlayerScript script) : script_(std::move(script)) {
  double last = 0;
  for (const ScriptAction& a : script_.actions) {
    // Leaves endTime_ at -1, whatever came before, so the run does not end by itself.
    if (a.verb == ScriptVerb::Quit || a.verb == ScriptVerb::Bot) return;
    const bool lasts = a.verb == ScriptVerb::TPose || a.verb == ScriptVerb::LookAt;
    const double seconds = a.verb == ScriptVerb::Fingers ? a.b : lasts ? a.a : 0.0;
    // The maximum is needed because a long action can outlast later ones: a T-pose at 4 for 5
    // seconds ends at 9, after a kick at 6, and the run ends at 12.
    last = std::max(last, a.time + seconds);
  }
  endTime_ = last + kAfterLastAction;
}

void ScriptRunner::Update(PlayerControl& control) {
  const double now = control.Now();
  // Lifting comes first so that fingers put down below stay for at least one frame, even if their
  // time is shorter than a frame.
  LiftFingers(now);
  while (next_ < script_.actions.size() && script_.actions[next_].time <= now + 1e-9)
    Run(script_.actions[next_++], control);
  if (bot_) bot_->Update(control);
}

void ScriptRunner::LiftFingers(double now) {
  if (fingersUntil_ < 0 || now + 1e-9 < fingersUntil_) return;
  InputFeed::SetTouchCount(0);
  fingersUntil_ = -1;
}

void ScriptRunner::Run(const ScriptAction& a, PlayerControl& control) {
  VirtualPlayer& p = control.player();
  auto side = static_cast<VirtualPlayer::Side>(a.side);
  // Called again whenever the pose is sampled, so it holds its own copy of the name but only a
  // reference to control, which must outlive the action.
  auto point = [&control, name = a.name] { return control.ScenePoint(name); };
  switch (a.verb) {
    case ScriptVerb::Stand:
      p.Stand(a.time);
      break;
    case ScriptVerb::TPose:
      p.TPose(a.time, a.a);
      break;
    case ScriptVerb::Kick:
      p.Kick(a.time, side, a.a, a.b);
      break;
    case ScriptVerb::Header:
      p.Header(a.time);
      break;
    case ScriptVerb::Look:
      p.Look(a.time, a.a, a.b);
      break;
    case ScriptVerb::LookAt:
      p.LookAt(a.time, point, a.a);
      break;
    case ScriptVerb::Touch:
      p.Reach(a.time, side, point);
      break;
    case ScriptVerb::Step:
      p.Step(a.time, a.a, a.b);
      break;
    case ScriptVerb::Leave:
      p.Leave(a.time);
      break;
    case ScriptVerb::Enter:
      p.Enter(a.time);
      break;
    case ScriptVerb::Press:
      if (!control.Press(a.name))
        throw std::runtime_error(script_.source + ":" + std::to_string(a.line) +
                                 ": no UI object '" + a.name + "' to press");
      break;
    case ScriptVerb::Fingers:
      InputFeed::SetTouchCount(static_cast<int>(a.a));
      fingersUntil_ = a.time + a.b;
      break;
    case ScriptVerb::Bot:
      bot_ = BotHook::Make();
      if (!bot_)
        throw std::runtime_error(script_.source + ":" + std::to_string(a.line) +
                                 ": no bot in this build to hand over to");
      bot_->Begin(a.name, control);
      break;
    case ScriptVerb::Unplug:
      p.Unplug(a.time);
      break;
    case ScriptVerb::Plug:
      p.Plug(a.time);
      break;
    case ScriptVerb::Occlude:
      p.Occlude(a.time, a.a);
      break;
    case ScriptVerb::Visitor:
      control.Visitor(a.time, a.name != "off", a.a, a.b);
      break;
    case ScriptVerb::Quit:
      control.Quit();
      break;
  }
}
