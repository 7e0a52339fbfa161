// Which runner modules a run has, in the order they are called.
#include "app/runner_module.h"

std::vector<std::unique_ptr<RunnerModule>> MakeModules(const Options& options) {
  (void)options;
  std::vector<std::unique_ptr<RunnerModule>> modules;
  return modules;
}
