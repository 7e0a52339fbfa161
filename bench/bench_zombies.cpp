// Zombie mode's frame: 10, 50 and 100 zombies of the game's template walking and crawling at
// the player (the controller, clip sampling and the IK pass, their kinematic ragdoll parts and
// hit colliders following the bones, the physics steps) with the ball's magnet pulling a ball
// in flight. Reports the frame cost per zombie count and the heap allocations per steady-state
// frame (counted by bench/alloc_count). The goal: 100 zombies within 2 ms a frame on one
// core, without allocations.
#include <benchmark/benchmark.h>

#include <vector>

#include "ball/ball_manager.h"
#include "bench/alloc_count.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "scenes/zombie_figure.h"
#include "zombies/ball_zombie_magnet.h"
#include "zombies/zombie_animator_control.h"

namespace {
constexpr double kFrame = 1.0 / 60;

void BM_ZombieFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  GameLog::Get().SetMuted(true);
  Engine engine;
  PhysicsWorld world;
  AnimationSystem animation;
  engine.time().fixedDeltaTime = 0.01f;
  engine.AddSystem(&world);
  engine.AddSystem(&animation);
  GameObject* ground = GameObject::Create("Grass");
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
  // The player far ahead, so that nobody reaches him while the benchmark runs.
  Transform* player = GameObject::Create("Player")->transform();
  player->SetPosition({0, 1.2f, 60});
  Prefab zombie = ZombieFigure::Template();
  for (int i = 0; i < n; ++i) {
    const Vector3 at{1.2f * static_cast<float>(i % 10) - 5.4f, 0,
                     -1.5f * static_cast<float>(i / 10)};
    GameObject* go = zombie.Instantiate(at, Quat::identity);
    go->GetComponent<Animator>()->Play(i % 2 ? "crawl" : "walk", 0, 0.07f * static_cast<float>(i));
  }
  GameObject* ball = GameObject::Create("Ball");
  ball->transform()->SetPosition({0, 1, 55});
  auto* rb = ball->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  ball->AddComponent<SphereCollider>()->SetRadius(0.11f);
  auto* bm = ball->AddComponent<BallManager>();
  bm->player = player;
  bm->grass = ground->transform();
  bm->CenterOfGate = player;
  GameObject::Create("Magnet")->AddComponent<BallZombieMagnet>()->XVALUE = 0.01f;
  engine.Frame(kFrame);  // starts
  for (ZombieAnimatorControl* z : FindObjectsOfType<ZombieAnimatorControl>()) {
    z->target = player;
    z->movingAvailable = true;
  }
  rb->SetVelocity({0, 0, -0.5f});
  for (int i = 0; i < 120; ++i) engine.Frame(kFrame);  // past the first loops and fades
  std::vector<ZombieAnimatorControl*> zombies = FindObjectsOfType<ZombieAnimatorControl>();
  const float startZ = zombies.front()->transform()->position().z;
  const long long before = alloc_count::Count();
  long long frames = 0;
  for (auto _ : state) {
    engine.Frame(kFrame);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(alloc_count::Count() - before) / static_cast<double>(frames);
  // The first zombie's walk during the timed frames (0.3 m/s: they do move).
  state.counters["walked_m_per_s"] = (zombies.front()->transform()->position().z - startZ) /
                                     (static_cast<double>(frames) * kFrame);
  engine.RemoveSystem(&animation);
  engine.RemoveSystem(&world);
}
BENCHMARK(BM_ZombieFrame)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
