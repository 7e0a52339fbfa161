// Runs the game: the command line's settings, the engine, the main loop, the end of run.
#pragma once

#include <cstdio>
#include <functional>

#include "app/cli.h"

class Engine;

// Returns the process exit status: 0 a normal end, 1 a failure at run time.
int RunGame(const Options& options);
// The same, calling afterFrame after every frame of the main loop (benchmarks and tests that
// watch the running game).
int RunGame(const Options& options, const std::function<void(Engine&)>& afterFrame);

// --reset-scores: opens the preferences, asks on `out` whether to clear the best scores and
// clears them when the line read from `in` is "y" or "yes". Returns the exit status (2: the
// preferences path is refused).
int ResetBestScores(const Options& options, std::FILE* in, std::FILE* out);

// Forgets the class-wide state a run leaves behind (mode flags, the sensor manager's frames and
// modules, the calibration, the library load), so that the next run in this process starts as
// in a new process. Not while a run is going on.
void ResetGameState();
