// The command line: the input is the argument list (one argument a line). It is either refused
// with CliError or gives options whose numbers lie in their ranges.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/cli.h"

namespace {
bool InRange(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n')
      args.emplace_back();
    else
      args.back() += static_cast<char>(data[i]);
  }
  Options o;
  try {
    o = ParseCommandLine(args);
    CheckRunEnds(o);
  } catch (const CliError&) {
    return 0;
  }
  if (!InRange(o.frameTime, CliLimits::kMinFrameTime, CliLimits::kMaxFrameTime)) std::abort();
  if (o.seconds != -1 && !InRange(o.seconds, 0, CliLimits::kMaxSeconds)) std::abort();
  for (const ScreenshotRequest& s : o.screenshots) {
    if (s.path.empty()) std::abort();
    if (s.atSeconds != -1 && !InRange(s.atSeconds, 0, CliLimits::kMaxSeconds)) std::abort();
  }
  if (o.mirrorPort < 1 || o.mirrorPort > 65535) std::abort();
  if (o.headless && o.seconds < 0 && (o.player == "none" || o.player == "keyboard")) std::abort();
  UsageText();
  LaunchSettingsOf(o);
  return 0;
}
