// The command line of vrfootball (README: "Command line"). Every option is one row of the table
// in cli.cpp: its name, its value's name, its help line and how its value is checked and kept.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "scenes/launch_settings.h"

struct ScreenshotRequest {
  std::string path;
  double atSeconds = -1;  // < 0: at the end of the run
};

struct Options {
  bool headless = false;
  double frameTime = 1.0 / 60.0;
  double seconds = -1;  // < 0: no limit
  std::optional<uint64_t> seed;
  std::string startScene;
  std::string player = "";  // "" = the default for the run (bot headless, keyboard in a window)
  std::string libraryLoad = "ok";  // ok, fail:N, java-error, no-answer
  std::string wifi = "none";       // none, VicoVR, TVico
  bool tv = false;
  bool debugNoVr = false;
  bool vrDisplay = true;  // off: a phone whose VR display is not enabled
  std::string role;       // "", player, viewer
  std::string mirrorTo = "127.0.0.1:15000";
  int mirrorPort = 15000;
  std::string mirrorBind = "0.0.0.0";  // the viewer's local address (all of them by default)
  std::string mirrorFrom;              // "": the viewer follows the first player it hears
  bool realtime = false;               // headless, paced to the wall clock
  std::string prefsPath;
  std::string logPath;
  std::string recordPath;
  std::vector<ScreenshotRequest> screenshots;
  std::string dumpScene;
  std::string camera;  // "" = headset, third-person, free, tv
  bool stereo = false;
  std::string language;       // "" = the stored choice, else the locale's
  std::string difficulty;     // "" = the stored choice, else normal
  bool debugOverlay = false;  // the statistics line and the frame-rate meter shown
  bool help = false;
  bool version = false;
  bool resetScores = false;  // clear the best scores (asked on the console) and end
};

// The ranges the numbers of the command line are checked in.
namespace CliLimits {
inline constexpr double kMinFrameTime = 1e-4;
inline constexpr double kMaxFrameTime = 0.25;
inline constexpr double kMaxSeconds = 1e6;
}  // namespace CliLimits

// A bad command line: the message names the bad word.
struct CliError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

Options ParseCommandLine(const std::vector<std::string>& args);
// Refuses (CliError) a headless run that nothing would end: nobody plays (--player none), only
// a keyboard that no window feeds, or a viewer, and no --seconds.
void CheckRunEnds(const Options& options);
std::string UsageText();

// The start-up settings the scenes take from the command line.
LaunchSettings LaunchSettingsOf(const Options& options);
