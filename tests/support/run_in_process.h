// The real main loop run headless inside the test process, from a command line of words
// separated by blanks ("--headless" is added in front); `afterFrame` is called after every
// frame. The game's global state is reset before and after, and the log goes back to standard
// error. Returns the run's exit status.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/runner.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"

inline int RunInProcess(const std::string& line,
                        const std::function<void(Engine&)>& afterFrame = {}) {
  std::vector<std::string> args;
  std::istringstream in("--headless " + line);
  for (std::string w; in >> w;) args.push_back(w);
  ResetGameState();
  int status = RunGame(ParseCommandLine(args), afterFrame);
  ResetGameState();
  GameLog::Get().UseStderr();
  return status;
}
