// Engine core: frame-tick dispatch, routine resumption, event raises, and heap allocations
// per steady-state frame (counted by a global operator new).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/engine/engine.h"
#include "platform/engine/event.h"

namespace {
std::atomic<long long> g_allocations{0};
}

// Counts every allocation; the memory itself comes from the default allocator's functions.
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return ::operator new(n, std::align_val_t{alignof(std::max_align_t)});
}
void operator delete(void* p) noexcept {
  ::operator delete(p, std::align_val_t{alignof(std::max_align_t)});
}
void operator delete(void* p, std::size_t) noexcept {
  ::operator delete(p, std::align_val_t{alignof(std::max_align_t)});
}

namespace {
struct Ticker : Behaviour {
  int n = 0;
  void Update() override { ++n; }
};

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
  long long before = g_allocations.load();
  long long frames = 0;
  for (auto _ : state) {
    per();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
}

void BM_FrameTick10000Behaviours(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 10000; ++i) GameObject::Create("t")->AddComponent<Ticker>();
  SteadyState(state, engine, [&] { engine.Frame(1.0 / 60); });
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameTick10000Behaviours)->Unit(benchmark::kMicrosecond);

void BM_RoutineResumption1000(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 1000; ++i) GameObject::Create("w")->AddComponent<Waiter>();
  SteadyState(state, engine, [&] { engine.Frame(1.0 / 60); });
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RoutineResumption1000)->Unit(benchmark::kMicrosecond);

void BM_EventRaise100Listeners(benchmark::State& state) {
  Engine engine;
  Event<int> e;
  long long sum = 0;
  std::vector<int> owners(100);
  for (int& o : owners) e.Subscribe(&o, [&sum](int v) { sum += v; });
  long long before = g_allocations.load();
  for (auto _ : state) e.Raise(1);
  benchmark::DoNotOptimize(sum);
  state.counters["allocs_per_raise"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_EventRaise100Listeners);
}  // namespace

BENCHMARK_MAIN();
