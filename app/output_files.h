// The files a run writes (the log, the recording, the scene dump, the screenshots, the
// preferences and the sensor configuration beside them): checked before the run starts, and
// the temporaries a killed run left beside them cleared away.
#pragma once

#include <string>
#include <vector>

#include "app/cli.h"

// Refuses (CliError naming the option and the path) an output the run could not write: an
// existing file or device is judged by itself (a writable one is fine, /dev/stdout too), a new
// file by its folder (there and writable) and its name (not longer than the file system takes).
void CheckOutputFiles(const Options& options);

// Removes the temporaries older than a minute that a killed run left beside each file this run
// writes; returns their paths.
std::vector<std::string> RemoveLeftoverTemporaries(const Options& options);
