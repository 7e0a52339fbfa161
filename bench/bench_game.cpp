// Whole game: the real main loop headless with the bot for a stretch of simulated time, in free
// play, the full launch and head-only play. Reports frames per second, the real-time factor and
// the heap allocations of the main thread per frame after a warm-up.
//
// A ball event frame is one on which a ball was made or destroyed, or Bullet took a body in
// anew (a thrown ball let go); what a ball costs is reported apart from the rest. Every other
// frame after the warm-up is a steady frame, kicks, goals, sounds and log lines included:
// allocs_steady is their allocations per frame and steady_allocating the number of them that
// allocate at all (per run). ball_frames is the number of ball event frames per run and
// allocs_ball_frame their allocations each; allocs_mean counts every frame after the warm-up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/runner.h"
#include "ball/ball_manager.h"
#include "bench/alloc_count.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"

namespace {

constexpr double kSeconds = 300;  // simulated seconds of one run
constexpr double kWarmUp = 30;    // the launch reaches free play within this time

// Counts of one run or the sum of several, after the warm-up.
struct RunCounts {
  long long frames = 0;             // every frame of the run
  long long measured = 0;           // frames after the warm-up
  long long allocations = 0;        // on those
  long long steadyAllocations = 0;  // on steady frames
  long long steadyAllocating = 0;   // steady frames that allocate
  long long ballEvents = 0;         // ball event frames
  long long ballAllocations = 0;    // on ball event frames

  void Add(const RunCounts& o) {
    frames += o.frames;
    measured += o.measured;
    allocations += o.allocations;
    steadyAllocations += o.steadyAllocations;
    steadyAllocating += o.steadyAllocating;
    ballEvents += o.ballEvents;
    ballAllocations += o.ballAllocations;
  }
};

// What tells a ball event frame from a steady one.
struct BallState {
  unsigned long long made = BallManager::made, destroyed = BallManager::destroyed;
  unsigned long long takenIn =
      PhysicsWorld::Current() ? PhysicsWorld::Current()->bodiesTakenIn() : 0;
  bool operator==(const BallState&) const = default;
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
  BallState balls;
  ResetGameState();
  int status = RunGame(ParseCommandLine(words), [&](Engine& e) {
    ++c.frames;
    const long long now = alloc_count::Count();
    const BallState ballsNow;
    if (last >= 0) {
      const long long n = now - last;
      ++c.measured;
      c.allocations += n;
      if (ballsNow == balls) {
        c.steadyAllocations += n;
        c.steadyAllocating += n > 0;
      } else {
        ++c.ballEvents;
        c.ballAllocations += n;
      }
    }
    balls = ballsNow;
    if (e.time().unscaledTime >= kWarmUp) last = alloc_count::Count();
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
    total.Add(c);
  }
  using benchmark::Counter;
  state.counters["fps"] = Counter(static_cast<double>(total.frames), Counter::kIsRate);
  state.counters["realtime_x"] =
      Counter(kSeconds * static_cast<double>(state.iterations()), Counter::kIsRate);
  if (!alloc_count::Works() || total.measured == 0) return;
  auto per = [](long long n, long long of) {
    return of > 0 ? static_cast<double>(n) / static_cast<double>(of) : 0.0;
  };
  const long long steady = total.measured - total.ballEvents;
  state.counters["allocs_mean"] = per(total.allocations, total.measured);
  state.counters["allocs_steady"] = per(total.steadyAllocations, steady);
  state.counters["steady_allocating"] = per(total.steadyAllocating, state.iterations());
  state.counters["ball_frames"] = per(total.ballEvents, state.iterations());
  state.counters["allocs_ball_frame"] = per(total.ballAllocations, total.ballEvents);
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
