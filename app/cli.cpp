/*
 * Turns the argument list into an Options record, and that record into the settings the scenes
 * start with. ParseCommandLine looks each option up in one table, whose rows check the value and
 * store it. The checkers throw BadValue, which knows only the reason; the parser catches it and
 * throws a CliError that adds the option and the value. The usage text is built from the same
 * table. CheckRunEnds is a separate step because it weighs options against each other, which needs
 * the whole line parsed.
 */
#include "app/cli.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "platform/localization/language_manager.h"
#include "platform/net/udp_socket.h"

namespace {
// A value that does not fit its option; the parser names the option and the value.
struct BadValue {
  std::string why;  // "" when the value's form alone is wrong
};

// Searching backwards from position 0 can match only at the start, so the rest of the string is
// not scanned.
bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

// Prints a limit for a message without its trailing zeros: 0.000100 gives "0.0001". The erasing
// stops at the decimal point, so 1000000.000000 gives "1000000" and keeps its own zeros.
std::string Fmt(double v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

// A finite number in [lo, hi].
double Number(const std::string& v, double lo, double hi) {
  char* end = nullptr;
  errno = 0;
  double d = std::strtod(v.c_str(), &end);
  // With an empty value strtod leaves `end` on the terminator, as after a full parse, so emptiness
  // is tested by itself. Text after the number, as in "5s", leaves `end` on the "s".
  if (v.empty() || *end != '\0') throw BadValue{};
  // strtod accepts "inf" and "nan", and a NaN would pass both range comparisons. ERANGE also
  // catches numbers too small to represent, such as 1e-400.
  if (!std::isfinite(d) || errno == ERANGE || d < lo || d > hi)
    throw BadValue{"from " + Fmt(lo) + " to " + Fmt(hi)};
  return d;
}

// Digits only, in the range of the type (no silent clamping).
uint64_t Unsigned(const std::string& v, uint64_t hi) {
  // This comes before strtoull, which would take "-1" and wrap it to a huge number, and would skip
  // leading spaces.
  if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos) throw BadValue{};
  errno = 0;
  unsigned long long n = std::strtoull(v.c_str(), nullptr, 10);
  // When `hi` is UINT64_MAX, as for --seed, n > hi cannot be true, and only ERANGE tells an
  // overflow from the largest value.
  if (errno == ERANGE || n > hi) throw BadValue{"at most " + std::to_string(hi)};
  return n;
}

// Returns the word when it is in the list; otherwise the list itself becomes the reason, as in
// "on, off".
std::string OneOf(const std::string& v, std::initializer_list<const char*> words) {
  std::string list;
  for (const char* w : words) {
    if (v == w) return v;
    list += (list.empty() ? "" : ", ") + std::string(w);
  }
  throw BadValue{list};
}

std::string Player(const std::string& v) {
  if (v == "keyboard" || v == "none" || v == "bot") return v;
  if (StartsWith(v, "bot:")) {
    // Called only for its throw: the result is dropped and the value is kept whole, with its
    // "bot:" prefix.
    OneOf(v.substr(4), {"arcade", "free", "tutorial", "zombie", "duel"});
    return v;
  }
  // Both prefixes are seven characters long, so a longer value has at least one character of path.
  if ((StartsWith(v, "script:") || StartsWith(v, "replay:")) && v.size() > 7) return v;
  throw BadValue{};
}

std::string LibraryLoad(const std::string& v) {
  if (v == "ok" || v == "java-error" || v == "no-answer") return v;
  if (StartsWith(v, "fail:")) {
    Unsigned(v.substr(5), 2147483647);
    return v;
  }
  throw BadValue{};
}

// IPv4 address and port: the viewer is reached on the local network.
std::string MirrorTo(const std::string& v) {
  // Only the form is checked here: the text is what is kept, and LaunchSettingsOf parses it again.
  if (!ParseUdpEndpoint(v)) throw BadValue{"an IPv4 address and port, like 127.0.0.1:15000"};
  return v;
}

// PORT, or IP:PORT for the local address the viewer binds.
void MirrorPort(Options& o, const std::string& v) {
  const bool portOnly = v.find(':') == std::string::npos;
  std::optional<UdpEndpoint> e = ParseUdpEndpoint(portOnly ? "0.0.0.0:" + v : v);
  if (!e) throw BadValue{"a port from 1 to 65535, or IP:PORT"};
  o.mirrorBind = e->address;
  o.mirrorPort = e->port;
}

// PATH[@S]: what follows the last '@' is a time unless it is plainly part of the path (a
// folder or a file extension follows it), so "shots@2x.png" and "a@b/x.png" are paths.
ScreenshotRequest Screenshot(const std::string& v) {
  ScreenshotRequest r{v, -1};
  auto at = v.rfind('@');
  if (at != std::string::npos) {
    std::string tail = v.substr(at + 1);
    bool partOfPath = tail.find('/') != std::string::npos;
    // The loop stops one short of the end because it looks at the next character. In "2.5" a digit
    // follows the point, so the tail stays a time; in "2x.png" a letter follows, so it belongs to
    // the path.
    for (size_t i = 0; i + 1 < tail.size(); ++i)
      partOfPath =
          partOfPath || (tail[i] == '.' && std::isalpha(static_cast<unsigned char>(tail[i + 1])));
    if (!partOfPath) {
      r.path = v.substr(0, at);
      r.atSeconds = Number(tail, 0, CliLimits::kMaxSeconds);
    }
  }
  // Catches an empty value and also one like "@5", whose path is empty once the time is cut off.
  if (r.path.empty()) throw BadValue{};
  return r;
}

// A language with a text table.
std::string Language(const std::string& v) {
  std::string list;
  for (const std::string& code : LanguageManager::Instance().Languages()) {
    if (v == code) return v;
    list += (list.empty() ? "" : ", ") + code;
  }
  throw BadValue{list};
}

std::string NotEmpty(const std::string& v) {
  if (v.empty()) throw BadValue{};
  return v;
}

// One option: its name, the name of its value (nullptr for a switch), its help and how it is
// kept. A new option is a new row.
struct OptionRow {
  const char* name;
  const char* value;
  // nullptr leaves the row out of the usage rows. A '\n' starts a continuation line, which
  // UsageText indents.
  const char* help;
  // A plain function pointer, so the lambdas in the table cannot capture. It refuses a value by
  // throwing BadValue, and a switch gets an empty string.
  void (*set)(Options& o, const std::string& value);
};

// Find takes the first row that matches, so names must be unique. The rows give the order of the
// usage text. A repeated option overwrites its earlier value, except --screenshot, which appends.
const OptionRow kOptions[] = {
    {"--headless", nullptr, "no window, no sound; fixed simulated frame time",
     [](Options& o, const std::string&) { o.headless = true; }},
    {"--frame-time", "S", "simulated frame time when headless (default 1/60; 0.0001 to 0.25)",
     [](Options& o, const std::string& v) {
       o.frameTime = Number(v, CliLimits::kMinFrameTime, CliLimits::kMaxFrameTime);
     }},
    {"--seconds", "S", "stop after S simulated seconds",
     [](Options& o, const std::string& v) { o.seconds = Number(v, 0, CliLimits::kMaxSeconds); }},
    {"--seed", "N", "seed of the random generator (default: from the clock)",
     [](Options& o, const std::string& v) { o.seed = Unsigned(v, UINT64_MAX); }},
    {"--start-scene", "NAME", "start in that scene instead of the full launch",
     [](Options& o, const std::string& v) { o.startScene = NotEmpty(v); }},
    {"--player", "WHO",
     "bot[:arcade|free|tutorial|zombie|duel], script:PATH, replay:PATH,\nkeyboard, none",
     [](Options& o, const std::string& v) { o.player = Player(v); }},
    {"--library-load", "HOW", "ok, fail:N, java-error, no-answer",
     [](Options& o, const std::string& v) { o.libraryLoad = LibraryLoad(v); }},
    {"--wifi", "HOW", "none, VicoVR, TVico",
     [](Options& o, const std::string& v) {
       o.wifi = OneOf(v, {"none", "VicoVR", "TVico"});
     }},
    {"--tv", nullptr, "the TV build", [](Options& o, const std::string&) { o.tv = true; }},
    {"--reset-scores", nullptr, "clear the best scores (after a yes on the console) and end",
     [](Options& o, const std::string&) { o.resetScores = true; }},
    {"--debug-no-vr", nullptr, "always head-only play, whatever the sensor does",
     [](Options& o, const std::string&) { o.debugNoVr = true; }},
    {"--vr-display", "on|off",
     "whether the phone's VR display is enabled (default on); off,\nthe view follows the phone's "
     "motion sensors",
     [](Options& o, const std::string& v) {
       o.vrDisplay = OneOf(v, {"on", "off"}) == "on";
     }},
    {"--role", "player|viewer", "player/viewer choice",
     [](Options& o, const std::string& v) {
       o.role = OneOf(v, {"player", "viewer"});
     }},
    {"--mirror-to", "IP:PORT", "mirroring destination (default 127.0.0.1:15000)",
     [](Options& o, const std::string& v) { o.mirrorTo = MirrorTo(v); }},
    {"--mirror-port", "[IP:]PORT", "viewer's listening port (default 15000, all local addresses)",
     [](Options& o, const std::string& v) { MirrorPort(o, v); }},
    {"--mirror-from", "IP:PORT", "the only player a viewer follows (default: the first it hears)",
     [](Options& o, const std::string& v) { o.mirrorFrom = MirrorTo(v); }},
    {"--realtime", nullptr, "headless, but paced to the wall clock like the window",
     [](Options& o, const std::string&) { o.realtime = true; }},
    {"--prefs", "PATH", "preferences file",
     [](Options& o, const std::string& v) { o.prefsPath = NotEmpty(v); }},
    {"--log", "PATH", "game log (default: standard error)",
     [](Options& o, const std::string& v) { o.logPath = NotEmpty(v); }},
    {"--record", "PATH", "record the sensor stream and head pose",
     [](Options& o, const std::string& v) { o.recordPath = NotEmpty(v); }},
    {"--screenshot", "PATH[@S]",
     "write a PNG at simulated time S (default: at the end); repeatable",
     [](Options& o, const std::string& v) { o.screenshots.push_back(Screenshot(v)); }},
    {"--camera", "VIEW", "headset, third-person, free, tv",
     [](Options& o, const std::string& v) {
       o.camera = OneOf(v, {"headset", "third-person", "free", "tv"});
     }},
    {"--stereo", nullptr, "side-by-side stereo view",
     [](Options& o, const std::string&) { o.stereo = true; }},
    {"--difficulty", "easy|normal|hard",
     "the arcade keeper's and wall's skill (default: the stored\nchoice, else normal); stored in "
     "the preferences",
     [](Options& o, const std::string& v) {
       o.difficulty = OneOf(v, {"easy", "normal", "hard"});
     }},
    {"--language", "en|ru",
     "language of the captions (default: the stored choice, else the\nlocale's); stored in the "
     "preferences",
     [](Options& o, const std::string& v) { o.language = Language(v); }},
    {"--debug-overlay", nullptr, "show the statistics line and the frame-rate meter (F3)",
     [](Options& o, const std::string&) { o.debugOverlay = true; }},
    {"--dump-scene", "PATH", "write the scene dump at the end",
     [](Options& o, const std::string& v) { o.dumpScene = NotEmpty(v); }},
    {"--help", nullptr, nullptr, [](Options& o, const std::string&) { o.help = true; }},
    {"-h", nullptr, nullptr, [](Options& o, const std::string&) { o.help = true; }},
    {"--version", nullptr, nullptr, [](Options& o, const std::string&) { o.version = true; }},
};

const OptionRow* Find(const std::string& name) {
  for (const OptionRow& row : kOptions)
    if (name == row.name) return &row;
  return nullptr;
}
}  // namespace

Options ParseCommandLine(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const OptionRow* row = Find(a);
    if (!row) throw CliError("unknown option '" + a + "'");
    std::string value;
    if (row->value) {
      if (i + 1 >= args.size()) throw CliError("missing value for " + a);
      // The next word is taken whatever it looks like, even with leading dashes, and the loop then
      // skips it. So "--seconds -5" reaches Number and ends as "bad value '-5' for --seconds (from
      // 0 to 1000000)".
      value = args[++i];
    }
    try {
      row->set(o, value);
    } catch (const BadValue& bad) {
      throw CliError("bad value '" + value + "' for " + a +
                     (bad.why.empty() ? "" : " (" + bad.why + ")"));
    }
  }
  return o;
}

void CheckRunEnds(const Options& o) {
  // Call this once `headless` is final: main can still set it after parsing, when there is no
  // display. A limit of 0 seconds counts as an end. An empty player passes the next test, since
  // headless it stands for the bot.
  if (!o.headless || o.seconds >= 0) return;
  if (o.player == "none" || o.player == "keyboard")
    throw CliError("bad value '" + o.player +
                   "' for --player (a headless run with it never ends: give --seconds S)");
  if (o.role == "viewer")  // it mirrors a player for as long as one plays
    throw CliError(
        "bad value 'viewer' for --role (a headless viewer never ends: give --seconds S)");
}

std::string UsageText() {
  std::string text = "usage: vrfootball [options]\n\n";
  const size_t column = 29;
  for (const OptionRow& row : kOptions) {
    if (!row.help) continue;
    std::string head =
        std::string("  ") + row.name + (row.value ? std::string(" ") + row.value : "");
    // Pads the head to the help column, or to one space past a longer head. "  --seconds S" has 13
    // characters and gets 16 spaces; "  --difficulty easy|normal|hard" has 31, so its help starts
    // after 32.
    head.resize(std::max(column, head.size() + 1), ' ');
    std::string help = row.help;
    // The search goes on from the inserted blanks, which hold no newline, so each original line
    // break is indented once.
    for (size_t nl = help.find('\n'); nl != std::string::npos; nl = help.find('\n', nl + 1))
      help.insert(nl + 1, column, ' ');
    text += head + help + "\n";
  }
  // Written by hand, because the rows of these switches have no help text.
  text += "  --help, --version\n";
  return text;
}

LaunchSettings LaunchSettingsOf(const Options& o) {
  LaunchSettings s;
  s.startScene = o.startScene;
  s.role = o.role;
  s.wifi = o.wifi == "VicoVR"  ? WifiConnect::VicoVR
           : o.wifi == "TVico" ? WifiConnect::TVico
                               : WifiConnect::none;
  s.tv = o.tv;
  s.debugNoVr = o.debugNoVr;
  // Any value but "ok" gives false; the number in "fail:N" is not passed on here.
  s.libraryLoads = o.libraryLoad == "ok";
  // Text that does not parse leaves the default of LaunchSettings in place, here and for
  // mirrorFrom below.
  if (auto to = ParseUdpEndpoint(o.mirrorTo)) s.mirror.sendTo = *to;
  s.mirror.listenOn = {o.mirrorBind, static_cast<uint16_t>(o.mirrorPort)};
  if (auto from = ParseUdpEndpoint(o.mirrorFrom)) s.mirror.mirrorFrom = UdpSource::Of(*from);
  return s;
}
