#include "app/player/script_runner.h"

#include <cstdio>

#include "app/player/virtual_player.h"
#include "platform/input/input.h"

void ScriptRunner::Update(PlayerControl& control) {
  const double now = control.Now();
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
        std::fprintf(stderr, "vrfootball: %s:%d: no UI object '%s' to press\n",
                     script_.source.c_str(), a.line, a.name.c_str());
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
    case ScriptVerb::Quit:
      control.Quit();
      break;
  }
}
