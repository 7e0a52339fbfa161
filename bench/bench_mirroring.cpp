// Mirroring: pack and unpack of 99 objects (the most one datagram holds) with the show
// datagram's state of an arcade scene (kShown shown objects, kTexts of them texts, lamps, a
// particle system, a sound), and heap allocations per steady-state frame of a player and of a
// viewer on loopback (counted by bench/alloc_count on every thread, the receive thread
// included).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "bench/alloc_count.h"
#include "mirroring/sync_manager.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/net/udp_socket.h"
#include "platform/render/particle_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "sensorlink/game_mode.h"

namespace {
constexpr int kObjects = 99;
constexpr int kShown = 120;  // about the arcade's shown objects
constexpr int kTexts = 45;   // the final tables' rows, the score, the prompts

// A SyncManager of `role` with 99 objects; the player sends to `port` on loopback.
SyncManager* Make(Engine& engine, Mode role, uint16_t port) {
  SyncManager::ForgetFollowedPlayer();  // each run's viewer follows its own sender
  GameMode::SetMode(role);
  engine.BeginConstruction();
  auto* sync = GameObject::Create("SyncManager")->AddComponent<SyncManager>();
  sync->destination = {"127.0.0.1", port};
  sync->listenOn = {"127.0.0.1", 0};
  for (int i = 0; i < kObjects; ++i) {
    GameObject* go = GameObject::Create("Synced");
    go->transform()->SetPosition({float(i), 1.f, 2.f});
    go->transform()->SetRotation(Quat::Euler(0, float(i), 0));
    sync->syncedExistingObjects.emplace_back(go);
  }
  GameObject* canvas = GameObject::Create("Canvas");
  sync->shownObjects.emplace_back(canvas);
  for (int i = 1; i < kShown; ++i) {
    GameObject* go = GameObject::Create("Shown", canvas->transform());
    if (i < kTexts)
      go->AddComponent<Text>(i == 1 ? "SCORE: 3" : std::to_string(10 * i));
    else if (i == kShown - 1)
      go->AddComponent<ParticleSystem>();
    else
      go->AddComponent<Image>()->color = {0.2f, 0.9f, 0.3f, 1.f};
    sync->shownObjects.emplace_back(go);
  }
  engine.EndConstruction();
  return sync;
}

void CountAllocations(benchmark::State& state, long long before, long long frames) {
  state.counters["allocs_per_frame"] =
      static_cast<double>(alloc_count::Total() - before) / static_cast<double>(frames);
}

void BM_Pack99(benchmark::State& state) {
  GameLog::Get().SetMuted(true);
  Engine engine;
  SyncManager* sync = Make(engine, Mode::Player, 9);
  for (auto _ : state) {
    sync->Pack();
    sync->PackShow();
    benchmark::DoNotOptimize(sync->buffer.data());
    benchmark::DoNotOptimize(sync->showBuffer.data());
  }
  state.counters["show_bytes"] = static_cast<double>(sync->showLength);
  GameMode::Reset();
}
BENCHMARK(BM_Pack99);

void BM_Unpack99(benchmark::State& state) {
  GameLog::Get().SetMuted(true);
  Engine engine;
  SyncManager* player = Make(engine, Mode::Player, 9);
  player->Pack();
  player->PackShow();
  std::vector<uint8_t> d(player->buffer.begin(), player->buffer.begin() + player->dataLength);
  std::vector<uint8_t> show(player->showBuffer.begin(),
                            player->showBuffer.begin() + player->showLength);
  SyncManager* viewer = Make(engine, Mode::Viewer, 9);
  int32_t number = 0;
  for (auto _ : state) {
    MirrorWire::WritePacketNumber(d.data(), ++number);
    MirrorWire::WritePacketNumber(show.data(), number);
    viewer->Unpack(show.data(), show.size());
    viewer->Unpack(d.data(), d.size());
  }
  GameMode::Reset();
}
BENCHMARK(BM_Unpack99);

// A player's frame: pack and send to a loopback port nobody reads.
void BM_PlayerFrame99(benchmark::State& state) {
  GameLog::Get().SetMuted(true);
  Engine engine;
  uint16_t port = 0;
  {
    UdpListener probe({"127.0.0.1", 0}, [](const uint8_t*, size_t) {});
    port = probe.port();
  }
  Make(engine, Mode::Player, port);
  for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60);
  const long long before = alloc_count::Total();
  long long frames = 0;
  for (auto _ : state) {
    engine.Frame(1.0 / 60);
    ++frames;
  }
  CountAllocations(state, before, frames);
  GameMode::Reset();
}
BENCHMARK(BM_PlayerFrame99);

// A viewer's frame with a new datagram: receive on the socket thread, hand over, unpack and
// smooth.
void BM_ViewerFrame99(benchmark::State& state) {
  GameLog::Get().SetMuted(true);
  Engine engine;
  SyncManager* player = Make(engine, Mode::Player, 9);
  SyncManager* viewer = Make(engine, Mode::Viewer, 9);
  UdpSender out({"127.0.0.1", viewer->listeningPort()});
  auto deliver = [&] {
    player->Pack();
    player->PackShow();
    out.Send(player->buffer.data(), player->dataLength);
    out.Send(player->showBuffer.data(), player->showLength);
    while (!viewer->gotNewData.load()) std::this_thread::yield();
    engine.Frame(1.0 / 60);
  };
  for (int i = 0; i < 3; ++i) deliver();
  const long long before = alloc_count::Total();
  long long frames = 0;
  for (auto _ : state) {
    deliver();
    ++frames;
  }
  CountAllocations(state, before, frames);
  GameMode::Reset();
}
BENCHMARK(BM_ViewerFrame99);
}  // namespace

BENCHMARK_MAIN();
