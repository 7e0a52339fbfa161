// Runs the game: the command line's settings, the engine, the main loop, the end of run.
#pragma once

#include "app/cli.h"

// Returns the process exit status: 0 a normal end, 1 a failure at run time.
int RunGame(const Options& options);
