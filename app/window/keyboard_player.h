// The desktop controls of --player keyboard. Keys and the mouse become the player-script
// verbs the virtual player acts on, so that the keyboard, scripts and recordings share one
// path; touches are fed straight into Input.
//
//   T            T-pose for 3 s              R        stand (back to the rest pose)
//   Z / X        kick with the left / right leg (Shift held: full strength)
//   H            head the ball               W A S D  step 0.25 m (sensor frame: W -z, S +z,
//   L            leave the view / come back             A -x, D +x)
//   U            unplug the sensor / plug it in again    O  something hides the player for 2 s
//   V            a second person steps in front of the player / walks out again
//   right mouse button held + move: turn the head    Q / E  turn the head 15 degrees
//   2 (held), or both mouse buttons held: a two-finger touch
//   Space        a tap in the middle of the screen
//   left click   a tap where it points (UI elements under it are clicked)
//   Escape       quit
#pragma once

#include <string>
#include <vector>

#include "platform/math/vecmath.h"

class KeyboardPlayer {
 public:
  float mouseDegreesPerPixel = 0.15f;
  float stepMetres = 0.25f;

  // Reads this frame's Input and returns the script lines ("<seconds> <verb> [arguments]",
  // stamped with `now`) the virtual player should act on, in order. Call once per frame in
  // the engine's input stage. `picture` is the window size (for the Space tap).
  std::vector<std::string> Poll(double now, Vector2 picture);

  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }

 private:
  float yaw_ = 0.f, pitch_ = 0.f;
  bool inView_ = true;
  bool plugged_ = true;
  bool visitor_ = false;
  bool touching_ = false;
};
