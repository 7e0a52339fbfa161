#include "app/cli.h"

#include <cstdlib>

#include "platform/net/udp_socket.h"

namespace {
double ParseNumber(const std::string& opt, const std::string& v, double lo) {
  char* end = nullptr;
  double d = std::strtod(v.c_str(), &end);
  if (v.empty() || *end != '\0' || !(d >= lo))
    throw CliError("bad value '" + v + "' for " + opt);
  return d;
}

uint64_t ParseUnsigned(const std::string& opt, const std::string& v) {
  char* end = nullptr;
  if (v.empty() || v[0] == '-') throw CliError("bad value '" + v + "' for " + opt);
  unsigned long long n = std::strtoull(v.c_str(), &end, 10);
  if (*end != '\0') throw CliError("bad value '" + v + "' for " + opt);
  return n;
}

bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

void CheckPlayer(const std::string& v) {
  if (v == "keyboard" || v == "none" || v == "bot") return;
  if (StartsWith(v, "bot:")) {
    std::string m = v.substr(4);
    if (m == "arcade" || m == "free" || m == "tutorial" || m == "zombie") return;
  }
  if ((StartsWith(v, "script:") && v.size() > 7) || (StartsWith(v, "replay:") && v.size() > 7))
    return;
  throw CliError("bad value '" + v + "' for --player");
}

void CheckLibraryLoad(const std::string& v) {
  if (v == "ok" || v == "java-error" || v == "no-answer") return;
  if (StartsWith(v, "fail:")) {
    std::string n = v.substr(5);
    if (!n.empty() && n.find_first_not_of("0123456789") == std::string::npos) return;
  }
  throw CliError("bad value '" + v + "' for --library-load");
}

ScreenshotRequest ParseScreenshot(const std::string& v) {
  ScreenshotRequest r;
  auto at = v.rfind('@');
  r.path = v.substr(0, at);
  try {
    if (at != std::string::npos) r.atSeconds = ParseNumber("--screenshot", v.substr(at + 1), 0);
  } catch (const CliError&) {
    r.path.clear();
  }
  if (r.path.empty()) throw CliError("bad value '" + v + "' for --screenshot");
  return r;
}

void CheckMirrorTo(const std::string& v) {
  if (!ParseUdpEndpoint(v)) throw CliError("bad value '" + v + "' for --mirror-to");
}

// PORT, or IP:PORT for the local address the viewer binds.
void ParseMirrorPort(const std::string& v, Options& o) {
  const bool portOnly = v.find(':') == std::string::npos;
  std::optional<UdpEndpoint> e = ParseUdpEndpoint(portOnly ? "0.0.0.0:" + v : v);
  if (!e) throw CliError("bad value '" + v + "' for --mirror-port");
  o.mirrorBind = e->address;
  o.mirrorPort = e->port;
}
}  // namespace

Options ParseCommandLine(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw CliError("missing value for " + a);
      return args[++i];
    };
    if (a == "--headless") o.headless = true;
    else if (a == "--frame-time") o.frameTime = ParseNumber(a, value(), 1e-4);
    else if (a == "--seconds") o.seconds = ParseNumber(a, value(), 0);
    else if (a == "--seed") o.seed = ParseUnsigned(a, value());
    else if (a == "--start-scene") o.startScene = value();
    else if (a == "--player") { o.player = value(); CheckPlayer(o.player); }
    else if (a == "--library-load") { o.libraryLoad = value(); CheckLibraryLoad(o.libraryLoad); }
    else if (a == "--wifi") {
      o.wifi = value();
      if (o.wifi != "none" && o.wifi != "VicoVR" && o.wifi != "TVico")
        throw CliError("bad value '" + o.wifi + "' for --wifi");
    }
    else if (a == "--tv") o.tv = true;
    else if (a == "--debug-no-vr") o.debugNoVr = true;
    else if (a == "--role") {
      o.role = value();
      if (o.role != "player" && o.role != "viewer") throw CliError("bad value '" + o.role + "' for --role");
    }
    else if (a == "--mirror-to") { o.mirrorTo = value(); CheckMirrorTo(o.mirrorTo); }
    else if (a == "--mirror-port") ParseMirrorPort(value(), o);
    else if (a == "--realtime") o.realtime = true;
    else if (a == "--prefs") o.prefsPath = value();
    else if (a == "--log") o.logPath = value();
    else if (a == "--record") o.recordPath = value();
    else if (a == "--screenshot") o.screenshots.push_back(ParseScreenshot(value()));
    else if (a == "--dump-scene") o.dumpScene = value();
    else if (a == "--camera") {
      o.camera = value();
      if (o.camera != "headset" && o.camera != "third-person" && o.camera != "free" && o.camera != "tv")
        throw CliError("bad value '" + o.camera + "' for --camera");
    }
    else if (a == "--stereo") o.stereo = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else throw CliError("unknown option '" + a + "'");
  }
  return o;
}

std::string UsageText() {
  return R"(usage: vrfootball [options]

  --headless                 no window, no sound; fixed simulated frame time
  --frame-time S             simulated frame time when headless (default 1/60)
  --seconds S                stop after S simulated seconds
  --seed N                   seed of the random generator (default: from the clock)
  --start-scene NAME         start in that scene instead of the full launch
  --player WHO               bot[:arcade|free|tutorial|zombie], script:PATH, replay:PATH,
                             keyboard, none
  --library-load HOW         ok, fail:N, java-error, no-answer
  --wifi HOW                 none, VicoVR, TVico
  --tv                       the TV build
  --debug-no-vr              run without the VR display
  --role player|viewer       player/viewer choice
  --mirror-to IP:PORT        mirroring destination (default 127.0.0.1:15000)
  --mirror-port [IP:]PORT    viewer's listening port (default 15000, all local addresses)
  --realtime                 headless, but paced to the wall clock like the window
  --prefs PATH               preferences file
  --log PATH                 game log (default: standard error)
  --record PATH              record the sensor stream and head pose
  --screenshot PATH[@S]      write a PNG at simulated time S (default: at the end); repeatable
  --camera VIEW              headset, third-person, free, tv
  --stereo                   side-by-side stereo view
  --dump-scene PATH          write the scene dump at the end
  --help, --version
)";
}
