// The command line of vrfootball (README: "Command line").
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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
  std::string role;  // "", player, viewer
  std::string mirrorTo = "127.0.0.1:15000";
  int mirrorPort = 15000;
  std::string mirrorBind = "0.0.0.0";  // the viewer's local address (all of them by default)
  bool realtime = false;              // headless, paced to the wall clock
  std::string prefsPath;
  std::string logPath;
  std::string recordPath;
  std::vector<ScreenshotRequest> screenshots;
  std::string dumpScene;
  std::string camera;  // "" = headset, third-person, free, tv
  bool stereo = false;
  bool help = false;
  bool version = false;
};

// A bad command line: the message names the bad word.
struct CliError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

Options ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
