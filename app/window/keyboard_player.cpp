/*
 * Turns the keyboard and mouse into timed lines of the player script. Poll is meant to be called
 * once a frame, since it reacts to keys going down or up; it gathers the lines of PollKicks,
 * PollBall and PollHead with its own and returns them all stamped with the same time. The view,
 * cable, visitor and head angles it keeps are what its own lines last asked for, not read back
 * from the player. Touches and taps bypass the script and go straight to InputFeed.
 */
#include "app/window/keyboard_player.h"

#include <algorithm>
#include <cstdio>

#include "platform/input/input.h"

namespace {
// Puts the time in front of the action: 1.5 and "stand" give "1.5000 stand".
std::string Line(double now, const std::string& verb) {
  char t[32];
  std::snprintf(t, sizeof t, "%.4f ", now);
  return t + verb;
}

std::string Num(float v) {
  char s[32];
  std::snprintf(s, sizeof s, "%.2f", static_cast<double>(v));
  return s;
}

// The hand buttons of the play scenes: the head button on the left hand's side, the kick
// button (a new ball) on the right; head-only play has the gaze's drop button instead.
constexpr const char* kLeftHandButton = "HeadButton";
constexpr const char* kRightHandButton = "KickButton";
constexpr const char* kDropButton = "leftDrop";
constexpr double kDropLookSeconds = 2.0;  // longer than the gaze's dwell
}  // namespace

// The table is only text for display: a key changed in the polling methods must be changed here by
// hand. It is built once, so the returned reference stays valid.
const std::vector<KeyboardPlayer::KeyHelp>& KeyboardPlayer::Help() {
  static const std::vector<KeyHelp> keys = {
      {"click in the window", "hold the pointer: mouse-look"},
      {"Esc", "let the pointer go; again: quit"},
      {"right button + move", "turn the head (pointer free)"},
      {"Q / E", "turn the head 15 degrees left / right"},
      {"T", "T-pose for 3 s (calibration)"},
      {"Z / X: hold, release", "kick, left / right leg: longer, harder"},
      {"Shift + Z / X", "kick at full strength"},
      {"H", "head the ball"},
      {"N", "a new ball (kick or drop button)"},
      {"F / G", "touch the left (head) / right (kick) button"},
      {"W A S D", "step 0.25 m forward, back, left, right"},
      {"R", "stand (back to the rest pose)"},
      {"L", "leave the sensor's view / come back"},
      {"U", "unplug the sensor / plug it in"},
      {"O", "hide the player from the sensor for 2 s"},
      {"V", "a second person steps in / out"},
      {"2 held, both buttons", "two fingers: recentre the view (no VR display)"},
      {"Space", "a tap in the middle of the screen"},
      {"left click", "a tap where it points (held: the middle)"},
      {"F1", "show / hide this help"},
  };
  return keys;
}

// Rises in a straight line from kTapStrength at no hold to 1 at kChargeSeconds, and stays at 1
// beyond. Were the tap strength 0.4, half the charge time would give 0.4 + 0.6 * 0.5 = 0.7.
float KeyboardPlayer::ChargedStrength(double heldSeconds) {
  const float share = std::clamp(static_cast<float>(heldSeconds) / kChargeSeconds, 0.f, 1.f);
  return kTapStrength + (1.f - kTapStrength) * share;
}

// Reports the leg held longest: with keys down since 2.0 and 2.5 the charge counts from 2.0. The
// result is -1 when neither is held, and Shift is not considered, although it makes the kick
// itself full strength.
float KeyboardPlayer::Charge(double now) const {
  double from = -1;
  for (double t : chargeFrom_)
    if (t >= 0 && (from < 0 || t < from)) from = t;
  return from < 0 ? -1.f : ChargedStrength(now - from);
}

void KeyboardPlayer::PollKicks(double now, std::vector<std::string>& out) {
  const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
  const KeyCode keys[2] = {KeyCode::Z, KeyCode::X};
  const char* sides[2] = {"left", "right"};
  for (int i = 0; i < 2; ++i) {
    if (Input::GetKeyDown(keys[i])) chargeFrom_[i] = now;
    // The kick goes out on release, and a negative start means the leg is not charging, so a
    // release whose press was never seen here is ignored. A press and release within one poll
    // still kicks, at tap strength, because the start was set just above.
    if (!Input::GetKeyUp(keys[i]) || chargeFrom_[i] < 0) continue;
    // Shift counts only as it is at the moment of release; holding it earlier in the charge
    // changes nothing.
    const float s = shift ? 1.f : ChargedStrength(now - chargeFrom_[i]);
    chargeFrom_[i] = -1;
    out.push_back(Line(now, std::string("kick ") + sides[i] + " 0 " + Num(s)));
  }
}

void KeyboardPlayer::PollBall(double now, const Present& present, std::vector<std::string>& out) {
  if (Input::GetKeyDown(KeyCode::F))
    out.push_back(Line(now, std::string("touch left ") + kLeftHandButton));
  if (Input::GetKeyDown(KeyCode::G))
    out.push_back(Line(now, std::string("touch right ") + kRightHandButton));
  // Unlike F and G, this key first asks which button the scene has. The kick button is preferred,
  // the drop button is looked at instead of touched, and with neither, or without a way to ask,
  // nothing is sent.
  if (!Input::GetKeyDown(KeyCode::N) || !present) return;
  if (present(kRightHandButton))
    out.push_back(Line(now, std::string("touch right ") + kRightHandButton));
  else if (present(kDropButton))
    out.push_back(Line(now, std::string("look-at ") + kDropButton + " " +
                                Num(static_cast<float>(kDropLookSeconds))));
}

void KeyboardPlayer::PollHead(double now, std::vector<std::string>& out) {
  float yaw = yaw_, pitch = pitch_;
  // Mouse movement turns the head only in these two states, so that moving a free pointer across
  // the window leaves the view alone.
  if (Input::pointerHeld() || Input::GetMouseButton(1)) {
    Vector2 d = Input::mouseDelta();
    yaw += d.x * mouseDegreesPerPixel;
    pitch += d.y * mouseDegreesPerPixel;
  }
  if (Input::GetKeyDown(KeyCode::Q)) yaw -= 15.f;
  if (Input::GetKeyDown(KeyCode::E)) yaw += 15.f;
  // Clamping before the comparison keeps a head at its limit quiet: with a limit of 90, E at 80
  // sends 90, and a further E sends nothing.
  yaw = Mathf::Clamp(yaw, -maxYawDeg, maxYawDeg);
  pitch = Mathf::Clamp(pitch, -maxPitchDeg, maxPitchDeg);
  // A pending look sends the current angles once even if they have not changed; otherwise an
  // unmoved head adds no line.
  if (yaw == yaw_ && pitch == pitch_ && !lookPending_) return;
  lookPending_ = false;
  yaw_ = yaw;
  pitch_ = pitch;
  out.push_back(Line(now, "look " + Num(yaw_) + " " + Num(pitch_)));
}

std::vector<std::string> KeyboardPlayer::Poll(double now, Vector2 picture, const Present& present) {
  std::vector<std::string> out;
  auto emit = [&](const std::string& verb) { out.push_back(Line(now, verb)); };

  if (Input::GetKeyDown(KeyCode::R)) emit("stand");
  if (Input::GetKeyDown(KeyCode::T)) emit("tpose 3");
  PollKicks(now, out);
  if (Input::GetKeyDown(KeyCode::H)) emit("header");
  PollBall(now, present, out);
  struct StepKey {
    KeyCode key;
    float dx, dz;
  };
  // The player faces the sensor (-z), so his left is the sensor picture's right (+x).
  const StepKey steps[] = {
      {KeyCode::W, 0, -1}, {KeyCode::S, 0, 1}, {KeyCode::A, 1, 0}, {KeyCode::D, -1, 0}};
  // Each key gives its own line, so W and A pressed together make two steps. With a step of 0.25
  // m, W sends "step 0.00 -0.25".
  for (const StepKey& s : steps)
    if (Input::GetKeyDown(s.key))
      emit("step " + Num(s.dx * stepMetres) + " " + Num(s.dz * stepMetres));
  if (Input::GetKeyDown(KeyCode::L)) {
    // The flag flips together with the line, so the same key alternates between the two actions;
    // the cable and the visitor below work alike.
    emit(inView_ ? "leave" : "enter");
    inView_ = !inView_;
  }
  if (Input::GetKeyDown(KeyCode::U)) {
    emit(plugged_ ? "unplug" : "plug");
    plugged_ = !plugged_;
  }
  if (Input::GetKeyDown(KeyCode::O)) emit("occlude 2");
  if (Input::GetKeyDown(KeyCode::V)) {
    emit(visitor_ ? "visitor off" : "visitor 0.25 -0.8");
    visitor_ = !visitor_;
  }
  PollHead(now, out);

  // Two fingers: the 2 key, or both mouse buttons held together.
  const bool two =
      Input::GetKey(KeyCode::Alpha2) || (Input::GetMouseButton(0) && Input::GetMouseButton(1));
  // The touch count is fed only when it changes, so a held key does not set it again each frame,
  // and letting go sets it back to 0 once.
  if (two != touching_) {
    touching_ = two;
    InputFeed::SetTouchCount(two ? 2 : 0);
  }
  // Half the picture size is its middle: 1280 by 720 taps at 640, 360.
  if (Input::GetKeyDown(KeyCode::Space)) InputFeed::Tap(picture * 0.5f);
  // The window keeps the Esc that lets the pointer go; this one quits.
  if (Input::GetKeyDown(KeyCode::Escape)) emit("quit");
  return out;
}
