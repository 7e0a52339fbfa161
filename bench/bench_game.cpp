// Whole game: the real main loop headless with the bot for a stretch of simulated time, in free
// play, the full launch and head-only play. Reports frames per second, the real-time factor and
// the heap allocations per steady-state frame (counted on the main thread after a warm-up).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/runner.h"
#include "bench/alloc_count.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"

namespace {

constexpr double kSeconds = 300;  // simulated seconds of one run
constexpr double kWarmUp = 30;    // the launch reaches free play within this time

struct RunCounts {
  long long frames = 0;
  std::vector<long long> steady;  // allocations of each steady-state frame
};

RunCounts RunOnce(const std::string& args) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("vrf_bench_game_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::vector<std::string> words;
  std::istringstream in("--headless --player bot --seed 7 --seconds " + std::to_string(kSeconds) +
                        " " + args + " --log " + (dir / "log.txt").string() + " --prefs " +
                        (dir / "prefs.json").string());
  for (std::string w; in >> w;) words.push_back(w);
  RunCounts c;
  long long last = -1;
  ResetGameState();
  int status = RunGame(ParseCommandLine(words), [&](Engine& e) {
    ++c.frames;
    if (e.time().unscaledTime < kWarmUp) return;
    long long now = alloc_count::Count();
    if (last >= 0) c.steady.push_back(now - last);
    last = now;
  });
  ResetGameState();
  GameLog::Get().UseStderr();
  fs::remove_all(dir);
  if (status != 0) c.frames = -1;
  return c;
}

void BM_Game(benchmark::State& state, const char* args) {
  RunCounts total;
  for (auto _ : state) {
    RunCounts c = RunOnce(args);
    if (c.frames < 0) {
      state.SkipWithError("the run failed");
      return;
    }
    total.frames += c.frames;
    total.steady.insert(total.steady.end(), c.steady.begin(), c.steady.end());
  }
  using benchmark::Counter;
  state.counters["fps"] = Counter(static_cast<double>(total.frames), Counter::kIsRate);
  state.counters["realtime_x"] =
      Counter(kSeconds * static_cast<double>(state.iterations()), Counter::kIsRate);
  // Balls spawned, kicks and goals allocate now and then: the median frame tells the steady
  // state, the mean and the share of frames that allocate at all tell the rest.
  std::vector<long long>& a = total.steady;
  if (alloc_count::Works() && !a.empty()) {
    double sum = 0, allocating = 0;
    for (long long n : a) {
      sum += static_cast<double>(n);
      allocating += n > 0;
    }
    std::nth_element(a.begin(), a.begin() + static_cast<long>(a.size() / 2), a.end());
    auto n = static_cast<double>(a.size());
    state.counters["allocs_median"] = static_cast<double>(a[a.size() / 2]);
    state.counters["allocs_mean"] = sum / n;
    state.counters["allocating_pct"] = 100 * allocating / n;
  }
}

BENCHMARK_CAPTURE(BM_Game, free_play, "--start-scene freeScene")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Game, full_launch, "")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Game, head_only, "--start-scene freeScene --library-load fail:3")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
