// The simulated sensor: one frame of every kind for one and two players, and the body pose.
#include <benchmark/benchmark.h>

#include "app/player/virtual_player.h"
#include "platform/sensor/nuitrack.h"
#include "platform/sensor/sim_runtime.h"

namespace {

// The argument is the number of players in the crowd. Source, clock, Init and Run are set up once
// outside the loop, so the timing covers only the frame updates.
void BM_SimulatedFrameAllModules(benchmark::State& state) {
  auto sim = std::make_shared<nuitrack::SimulatedRuntime>();
  auto crowd = std::make_shared<Crowd>();
  crowd->Add(std::make_shared<VirtualPlayer>());
  if (state.range(0) > 1) {
    PlayerSettings s;
    s.userId = 2;
    s.home = {-0.7f, -0.85f, 3.2f};
    crowd->Add(std::make_shared<VirtualPlayer>(s));
  }
  sim->SetUserSource(crowd);
  double now = 0;
  // The clock reads now by reference, so adding to it in the loop moves simulated time on without
  // any waiting.
  sim->SetClock([&] { return now; });
  nuitrack::FrameRequest all{true, true, true, true, true, true, true};
  sim->Init("", nuitrack::NuitrackMode::RELEASE);
  sim->Run();
  for (auto _ : state) {
    now += 1 / 30.0;
    // A fresh batch each round puts the release of the previous frame's data into the measured
    // time too.
    nuitrack::FrameBatch batch;
    sim->Update(all, batch);
    benchmark::DoNotOptimize(batch.depth->Data());
  }
  state.SetLabel("320x240 depth+user, 320x240 colour");
}
BENCHMARK(BM_SimulatedFrameAllModules)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_SimulatedFrameSkeletonOnly(benchmark::State& state) {
  auto sim = std::make_shared<nuitrack::SimulatedRuntime>();
  sim->SetUserSource(std::make_shared<VirtualPlayer>());
  double now = 0;
  sim->SetClock([&] { return now; });
  nuitrack::FrameRequest skel;
  // Only these two flags are set here; the rest keep their defaults.
  skel.skeleton = skel.issues = true;
  sim->Init("", nuitrack::NuitrackMode::RELEASE);
  sim->Run();
  for (auto _ : state) {
    now += 1 / 30.0;
    nuitrack::FrameBatch batch;
    sim->Update(skel, batch);
    benchmark::DoNotOptimize(batch.skeleton.get());
  }
}
BENCHMARK(BM_SimulatedFrameSkeletonOnly)->Unit(benchmark::kMicrosecond);

void BM_VirtualPlayerPoseDuringAKick(benchmark::State& state) {
  VirtualPlayer p;
  p.Kick(0.0, VirtualPlayer::Side::kRight, 0, 0.8f);
  double t = 0;
  std::vector<nuitrack::SimUser> users;
  for (auto _ : state) {
    // The kick is started at 0.0 and time creeps on by a microsecond a round, so 1,000,000 rounds
    // cover one simulated second.
    t += 1e-6;
    // Clearing keeps the capacity, so later rounds can reuse the vector's storage.
    users.clear();
    p.UsersAt(t, users);
    benchmark::DoNotOptimize(users.data());
  }
}
BENCHMARK(BM_VirtualPlayerPoseDuringAKick);

}  // namespace

BENCHMARK_MAIN();
