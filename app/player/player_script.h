// Player scripts: one action a line, "<seconds> <verb> [arguments]", "#" starts a comment.
// Verbs: stand; tpose <seconds>; kick left|right [yaw-degrees] [strength 0..1]; header;
// look <yaw> <pitch>; look-at <object-name> <seconds>; touch left|right <object-name>;
// step <dx> <dz>; leave; enter; press <ui-object-name>; fingers <count> <seconds> (that many
// fingers on the phone's screen, then none); bot [arcade|free|tutorial|zombie]; unplug; plug
// (the sensor's cable); occlude <seconds> (something hides part of the player); visitor <dx>
// <dz> | visitor off (a second person walks in and stands dx, dz metres from the player's spot,
// or walks out); quit. Names may be written in double quotes (for names with blanks).
//
// Times never go back from one line to the next; numbers are finite and in the range the
// player uses them in (seconds up to 10^6, yaw within +-180 degrees, pitch within +-90, a step
// within +-5 m). A script is parsed whole before anything runs: the first bad line throws
// ScriptError "<source>:<line>: <what is wrong>".
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class ScriptVerb {
  Stand,
  TPose,
  Kick,
  Header,
  Look,
  LookAt,
  Touch,
  Step,
  Leave,
  Enter,
  Press,
  Fingers,
  Bot,
  Unplug,
  Plug,
  Occlude,
  Visitor,
  Quit
};

struct ScriptAction {
  double time = 0;
  int line = 0;
  ScriptVerb verb = ScriptVerb::Stand;
  int side = 0;        // kick, touch: 0 left, 1 right
  float a = 0, b = 0;  // tpose: seconds; kick: yaw, strength; look: yaw, pitch; look-at:
                       // seconds; step, visitor: dx, dz; fingers: count, seconds; occlude:
                       // seconds
  std::string name;    // look-at, touch, press: the object; bot: the mode ("" = default);
                       // visitor: "off" when he walks out
};

struct PlayerScript {
  std::string source;
  std::vector<ScriptAction> actions;  // in time order, as written
};

PlayerScript ParseScript(const std::string& text, const std::string& source);
// Reads and parses a file; a file that cannot be read throws ScriptError too.
PlayerScript LoadScript(const std::string& path);
