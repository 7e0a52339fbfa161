/*
 * Turns the text of a player script into a list of actions in time order, or throws a ScriptError
 * that names the source and the line. ParseScript takes the text line by line: it cuts off the
 * comment, Words splits the rest, and ParseLine checks the verb and its arguments through
 * LineParser. Rules that span lines are checked outside ParseLine: rising times as the actions are
 * added, leaving and entering once the list is complete. LoadScript only adds the reading of a
 * file.
 */
#include "app/player/player_script.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/engine/file_read.h"

namespace {
// The ranges the player's numbers are used in: seconds of a run, degrees of a turn of the head
// or of a kick's direction, metres of one step.
constexpr double kMaxTime = 1e6;
constexpr double kMaxYaw = 180;
constexpr double kMaxPitch = 90;
constexpr double kMaxStep = 5;

// Splits a line into words; "..." is one word. A lone '"' is an error.
std::vector<std::string> Words(const std::string& line, std::string& error) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    if (line[i] == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) {
        error = "unclosed quote";
        return {};
      }
      // The quotes are dropped, but an empty pair still makes a word: press "" has its one
      // argument and is refused later for the empty name.
      out.push_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    size_t end = i;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
    out.push_back(line.substr(i, end - i));
    i = end;
  }
  return out;
}

// One line under check: words[0] is the time, words[1] the verb, and arguments start at index 2.
// It refers to the source name without owning it, so it must not outlive the string given to
// ParseScript.
struct LineParser {
  const std::string& source;
  int line;
  std::vector<std::string> words;

  [[noreturn]] void Fail(const std::string& what) const {
    throw ScriptError(source + ":" + std::to_string(line) + ": " + what);
  }
  // A finite number in [lo, hi], the range the game uses it in.
  double Number(size_t i, const char* what, double lo, double hi) const {
    const std::string& w = words[i];
    char* end = nullptr;
    double v = std::strtod(w.c_str(), &end);
    // strtod stops at the first character it cannot use, so 1.5x is refused because the end is not
    // reached. An empty word would pass that test and needs its own; nan, inf and an overflowing
    // 1e999 fail isfinite.
    if (w.empty() || *end != '\0' || !std::isfinite(v))
      Fail(std::string("bad ") + what + " '" + w + "'");
    if (v < lo || v > hi)
      Fail(std::string(what) + " '" + w + "' is out of range (" + Limit(lo) + " to " + Limit(hi) +
           ")");
    return v;
  }
  float Float(size_t i, const char* what, double lo, double hi) const {
    return static_cast<float>(Number(i, what, lo, hi));
  }
  static std::string Limit(double v) {
    // A stream prints 180 as 180, where std::to_string would give 180.000000.
    std::ostringstream s;
    s << v;
    return s.str();
  }
  void Count(size_t minArgs, size_t maxArgs) const {
    size_t n = words.size() - 2;
    const std::string& verb = words[1];
    if (n < minArgs)
      Fail("'" + verb + "' needs " + std::to_string(minArgs) + " argument" +
           (minArgs == 1 ? "" : "s"));
    if (n > maxArgs) Fail("too many arguments for '" + verb + "'");
  }
  int Side(size_t i) const {
    if (words[i] == "left") return 0;
    if (words[i] == "right") return 1;
    Fail("'" + words[1] + "' needs left or right, not '" + words[i] + "'");
  }
};

ScriptAction ParseLine(LineParser& p) {
  ScriptAction a;
  a.line = p.line;
  // The wide range lets -1 through to the next check, which gives a clearer message than the range
  // would. Seconds, kick strength and finger counts are handled the same way.
  a.time = p.Number(0, "time", -kMaxTime, kMaxTime);
  if (a.time < 0) p.Fail("time must not be negative");
  if (p.words.size() < 2) p.Fail("a time needs a verb");
  const std::string& v = p.words[1];
  if (v == "stand") {
    p.Count(0, 0);
    a.verb = ScriptVerb::Stand;
  } else if (v == "tpose") {
    p.Count(1, 1);
    a.verb = ScriptVerb::TPose;
    a.a = p.Float(2, "seconds", -kMaxTime, kMaxTime);
    if (a.a <= 0) p.Fail("tpose needs a positive number of seconds");
  } else if (v == "kick") {
    p.Count(1, 3);
    a.verb = ScriptVerb::Kick;
    a.side = p.Side(2);
    // Left out, the yaw is 0 and the strength 0.7. Arguments go by position, so a strength needs a
    // yaw before it: kick right 20 0.4 gives side 1, yaw 20 and strength 0.4.
    a.a = p.words.size() > 3 ? p.Float(3, "yaw", -kMaxYaw, kMaxYaw) : 0.f;
    a.b = p.words.size() > 4 ? p.Float(4, "strength", -kMaxTime, kMaxTime) : 0.7f;
    if (a.b < 0 || a.b > 1) p.Fail("kick strength must be between 0 and 1");
  } else if (v == "header") {
    p.Count(0, 0);
    a.verb = ScriptVerb::Header;
  } else if (v == "look") {
    p.Count(2, 2);
    a.verb = ScriptVerb::Look;
    a.a = p.Float(2, "yaw", -kMaxYaw, kMaxYaw);
    a.b = p.Float(3, "pitch", -kMaxPitch, kMaxPitch);
  } else if (v == "look-at") {
    p.Count(2, 2);
    a.verb = ScriptVerb::LookAt;
    a.name = p.words[2];
    a.a = p.Float(3, "seconds", -kMaxTime, kMaxTime);
    if (a.a <= 0) p.Fail("look-at needs a positive number of seconds");
  } else if (v == "touch") {
    p.Count(2, 2);
    a.verb = ScriptVerb::Touch;
    a.side = p.Side(2);
    a.name = p.words[3];
  } else if (v == "step") {
    p.Count(2, 2);
    a.verb = ScriptVerb::Step;
    a.a = p.Float(2, "dx", -kMaxStep, kMaxStep);
    a.b = p.Float(3, "dz", -kMaxStep, kMaxStep);
  } else if (v == "leave" || v == "enter" || v == "quit") {
    p.Count(0, 0);
    a.verb = v == "leave" ? ScriptVerb::Leave : v == "enter" ? ScriptVerb::Enter : ScriptVerb::Quit;
  } else if (v == "press") {
    p.Count(1, 1);
    a.verb = ScriptVerb::Press;
    a.name = p.words[2];
  } else if (v == "fingers") {
    p.Count(2, 2);
    a.verb = ScriptVerb::Fingers;
    a.a = p.Float(2, "count", -kMaxTime, kMaxTime);
    a.b = p.Float(3, "seconds", -kMaxTime, kMaxTime);
    // The cast cuts 2.5 to 2, which then differs from the value, so fractions are refused.
    if (a.a < 1 || a.a > 10 || a.a != static_cast<int>(a.a))
      p.Fail("fingers needs a whole count from 1 to 10");
    if (a.b <= 0) p.Fail("fingers needs a positive number of seconds");
  } else if (v == "bot") {
    p.Count(0, 1);
    a.verb = ScriptVerb::Bot;
    if (p.words.size() > 2) {
      a.name = p.words[2];
      if (a.name != "arcade" && a.name != "free" && a.name != "tutorial" && a.name != "zombie")
        p.Fail("bad bot mode '" + a.name + "' (arcade, free, tutorial or zombie)");
    }
  } else if (v == "unplug" || v == "plug") {
    p.Count(0, 0);
    a.verb = v == "unplug" ? ScriptVerb::Unplug : ScriptVerb::Plug;
  } else if (v == "occlude") {
    p.Count(1, 1);
    a.verb = ScriptVerb::Occlude;
    a.a = p.Float(2, "seconds", -kMaxTime, kMaxTime);
    if (a.a <= 0) p.Fail("occlude needs a positive number of seconds");
  } else if (v == "visitor") {
    a.verb = ScriptVerb::Visitor;
    // The name tells the two forms apart: off sends him out, an empty name means that a and b hold
    // his place. Another single argument fails in Count, which wants two.
    if (p.words.size() == 3 && p.words[2] == "off") {
      a.name = "off";
    } else {
      p.Count(2, 2);
      a.a = p.Float(2, "dx", -kMaxStep, kMaxStep);
      a.b = p.Float(3, "dz", -kMaxStep, kMaxStep);
    }
  } else {
    p.Fail("unknown verb '" + v + "'");
  }
  // Count sees only that a word is there, and a quoted name can be empty.
  if ((a.verb == ScriptVerb::LookAt || a.verb == ScriptVerb::Touch ||
       a.verb == ScriptVerb::Press) &&
      a.name.empty())
    p.Fail("an empty object name");
  return a;
}

// Leave and enter must alternate (the player starts in view).
void CheckInView(const PlayerScript& s) {
  // Only the player's own leave and enter change this; a visitor's coming and going does not.
  bool inView = true;
  for (const ScriptAction& a : s.actions) {
    if (a.verb == ScriptVerb::Leave) {
      if (!inView)
        throw ScriptError(s.source + ":" + std::to_string(a.line) + ": leave while out of view");
      inView = false;
    } else if (a.verb == ScriptVerb::Enter) {
      if (inView)
        throw ScriptError(s.source + ":" + std::to_string(a.line) + ": enter while in view");
      inView = true;
    }
  }
}

}  // namespace

PlayerScript ParseScript(const std::string& text, const std::string& source) {
  PlayerScript s;
  s.source = source;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    // getline removes just the newline, so a file with Windows line endings leaves this character
    // behind.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // '#' outside quotes starts a comment.
    bool quoted = false;
    // Quote state starts afresh on each line. In press "Ball #2" # note the first # stays in the
    // name and the second starts the comment.
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '"') quoted = !quoted;
      if (raw[i] == '#' && !quoted) {
        raw.resize(i);
        break;
      }
    }
    std::string error;
    LineParser p{source, line, Words(raw, error)};
    // Must come before the test for an empty line: on an error Words returns no words, and the bad
    // line would be skipped as if blank.
    if (!error.empty()) p.Fail(error);
    if (p.words.empty()) continue;
    ScriptAction a = ParseLine(p);
    // Equal times are allowed and keep the order of the text: 3 after 3 passes, 2 after 3 is
    // refused.
    if (!s.actions.empty() && a.time < s.actions.back().time)
      p.Fail("time " + p.words[0] + " comes before the line above it");
    s.actions.push_back(std::move(a));
  }
  CheckInView(s);
  return s;
}

PlayerScript LoadScript(const std::string& path) {
  FileRead f = ReadWholeFile(path);
  // The path also serves as the source name, so later errors read as path, line and message.
  if (!f.ok()) throw ScriptError(path + ": cannot read the player script: it " + f.why);
  return ParseScript(f.text, path);
}
