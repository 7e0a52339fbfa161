// The desktop controls of --player keyboard. Keys and the mouse become the player-script
// verbs the virtual player acts on, so that the keyboard, scripts and recordings share one
// path; touches are fed straight into Input. Help() lists every key (the F1 overlay and the
// README show the same table).
//
// The kick keys charge: the kick goes off when the key is released, the stronger the longer
// it was held (full strength after kChargeSeconds, or at once with Shift held). The mouse turns
// the head while the window holds the pointer (Input::pointerHeld) or the right button is held.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/math/vecmath.h"

class KeyboardPlayer {
 public:
  float mouseDegreesPerPixel = 0.15f;
  float stepMetres = 0.25f;
  // How far the head turns (the player's own limits): mouse movement beyond them is not kept,
  // so the head turns back at once when the mouse does.
  float maxYawDeg = 90.f, maxPitchDeg = 70.f;
  static constexpr float kChargeSeconds = 1.f;  // held this long: full strength
  static constexpr float kTapStrength = 0.25f;  // a kick key only tapped

  // Whether an active object of that name is in the scene (which ball buttons there are).
  using Present = std::function<bool(const std::string&)>;

  // Reads this frame's Input and returns the script lines ("<seconds> <verb> [arguments]",
  // stamped with `now`) the virtual player should act on, in order. Call once per frame in
  // the engine's input stage. `picture` is the window size (for the Space tap); without
  // `present` the new-ball key does nothing.
  std::vector<std::string> Poll(double now, Vector2 picture, const Present& present = {});

  // A kick's strength for a key held that many seconds.
  static float ChargedStrength(double heldSeconds);
  // The strength the kick key held longest would kick with at `now`; < 0 while none is held.
  float Charge(double now) const;

  // Turns the head to that yaw and pitch at the next poll (a play scene's start view).
  void SetLook(float yawDeg, float pitchDeg) {
    yaw_ = yawDeg;
    pitch_ = pitchDeg;
    lookPending_ = true;
  }

  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }

  struct KeyHelp {
    const char* keys;
    const char* what;
  };
  static const std::vector<KeyHelp>& Help();

 private:
  void PollKicks(double now, std::vector<std::string>& out);
  void PollBall(double now, const Present& present, std::vector<std::string>& out);
  void PollHead(double now, std::vector<std::string>& out);
  float yaw_ = 0.f, pitch_ = 0.f;
  double chargeFrom_[2] = {-1, -1};  // when each kick key went down (< 0: not held)
  bool inView_ = true;
  bool plugged_ = true;
  bool visitor_ = false;
  bool touching_ = false;
  bool lookPending_ = false;
};
