// Engine core: frame-tick dispatch, routine resumption, event raises, and heap allocations
// per steady-state frame (counted by bench/alloc_count).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/alloc_count.h"
#include "platform/engine/engine.h"
#include "platform/engine/event.h"

namespace {
struct Ticker : Behaviour {
  int n = 0;
  void Update() override { ++n; }
};

// Its loop never ends, so the routine is started once and then costs one resumption per frame.
struct Waiter : Behaviour {
  long long resumed = 0;
  Routine Loop() {
    for (;;) {
      co_await NextFrame();
      ++resumed;
    }
  }
  void Start() override { StartCoroutine(Loop()); }
};

// Runs frames until the counters settle, then reports allocations per frame.
template <class F>
void SteadyState(benchmark::State& state, Engine& engine, F&& per) {
  for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60);  // warm up: starts, first compaction
  // Read after the warm-up, so allocations made while starting up stay out of the result. Only
  // this thread's allocations are covered.
  long long before = alloc_count::Count();
  long long frames = 0;
  for (auto _ : state) {
    per();
    ++frames;
  }
  // An average over all timed frames: 5 allocations in 1000 frames give 0.005, so a rare
  // allocation still shows.
  state.counters["allocs_per_frame"] =
      static_cast<double>(alloc_count::Count() - before) / static_cast<double>(frames);
}

void BM_FrameTick10000Behaviours(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 10000; ++i) GameObject::Create("t")->AddComponent<Ticker>();
  SteadyState(state, engine, [&] { engine.Frame(1.0 / 60); });
  // One item is one behaviour ticked, so the reported rate is Update() calls per second.
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameTick10000Behaviours)->Unit(benchmark::kMicrosecond);

void BM_RoutineResumption1000(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 1000; ++i) GameObject::Create("w")->AddComponent<Waiter>();
  SteadyState(state, engine, [&] { engine.Frame(1.0 / 60); });
  // One item is one routine resumed.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RoutineResumption1000)->Unit(benchmark::kMicrosecond);

void BM_EventRaise100Listeners(benchmark::State& state) {
  Engine engine;
  Event<int> e;
  long long sum = 0;
  // Only the addresses matter: they give 100 distinct owners. The vector is never resized, so they
  // stay valid.
  std::vector<int> owners(100);
  for (int& o : owners) e.Subscribe(&o, [&sum](int v) { sum += v; });
  // The subscriptions are already made, so only allocations by Raise() count.
  long long before = alloc_count::Count();
  for (auto _ : state) e.Raise(1);
  // Keeps the compiler from dropping the listeners' sum as unused.
  benchmark::DoNotOptimize(sum);
  state.counters["allocs_per_raise"] =
      static_cast<double>(alloc_count::Count() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_EventRaise100Listeners);
}  // namespace

BENCHMARK_MAIN();
