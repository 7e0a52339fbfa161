/*
 * Parses the arguments, answers a help, version or score-reset request without starting the game,
 * and otherwise runs it; a CliError ends in exit status 2.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/runner.h"
#include "app/window/display.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    Options o = ParseCommandLine(args);
    if (o.help) {
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    }
    if (o.version) {
      std::puts("vrfootball " VRF_VERSION);
      return 0;
    }
    if (o.resetScores) return ResetBestScores(o, stdin, stdout);
    // Must come before RunGame, which takes the options as they stand.
    if (!DisplayAvailable()) o.headless = true;  // no display: no window
    return RunGame(o);
  } catch (const CliError& e) {
    std::fprintf(stderr, "vrfootball: %s\n(see vrfootball --help)\n", e.what());
    return 2;
  }
}
