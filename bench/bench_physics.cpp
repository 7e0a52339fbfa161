// Cost of one physics step on a pitch with 100 balls and 60 ragdoll bodies (capsules and
// boxes): through our layer (PhysicsWorld: transforms in, Bullet step, poses out, contact calls)
// and the same world built on Bullet directly. Each round drops the bodies afresh and times 300
// steps of 0.01 s, so rolling, settling and sleeping bodies are all in the figure.
//
// BM_LayerOverBullet runs both in one run, round by round, and reports layer_us and bullet_us
// (microseconds per step) and their ratio; the target is a ratio of at most 1.10.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace {
constexpr float kStep = 0.01f;
constexpr int kSteps = 300;
constexpr float kAngularDrag = 0.05f;

enum class Shape { Sphere, Capsule, Box };
struct Item {
  Shape shape;
  Vector3 pos;
  Vector3 size;  // sphere: x = radius; capsule: x = radius, y = height along X; box: edges
  float mass;
  Vector3 velocity;
};

// The pitch: 100 balls thrown about the centre and six ten-part figures standing by.
std::vector<Item> Pitch() {
  std::vector<Item> items;
  uint32_t seed = 12345;
  auto rnd = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < 100; ++i) {
    Vector3 p(-9.f + 2.f * static_cast<float>(i % 10), 0.3f + 2.f * rnd(),
              -9.f + 2.f * static_cast<float>(i / 10));
    Vector3 v(6.f * rnd() - 3.f, 0.f, 6.f * rnd() - 3.f);
    items.push_back({Shape::Sphere, p, {0.11f, 0, 0}, 0.43f, v});
  }
  for (int f = 0; f < 6; ++f) {
    const Vector3 base(-10.f + 4.f * static_cast<float>(f), 0.f, 12.f);
    auto part = [&](Shape s, Vector3 at, Vector3 size, float mass) {
      items.push_back({s, base + at, size, mass, Vector3(0.f)});
    };
    part(Shape::Box, {0, 1.0f, 0}, {0.3f, 0.2f, 0.2f}, 10.f);    // pelvis
    part(Shape::Box, {0, 1.32f, 0}, {0.36f, 0.4f, 0.2f}, 15.f);  // chest
    part(Shape::Capsule, {0, 1.7f, 0}, {0.1f, 0.25f, 0}, 4.f);   // head
    for (float side : {-1.f, 1.f}) {
      part(Shape::Capsule, {side * 0.36f, 1.45f, 0}, {0.05f, 0.3f, 0}, 2.f);    // upper arm
      part(Shape::Capsule, {side * 0.68f, 1.45f, 0}, {0.045f, 0.3f, 0}, 1.5f);  // lower arm
      part(Shape::Capsule, {side * 0.1f, 0.66f, 0}, {0.08f, 0.45f, 0}, 7.f);    // thigh
      part(Shape::Capsule, {side * 0.1f, 0.24f, 0}, {0.06f, 0.4f, 0}, 4.f);     // shin
    }
  }
  return items;
}

// Limbs lie along X; the capsules are given along X, the figures stand in the air and fall.
struct LayerPitch {
  Engine engine;
  PhysicsWorld world;
  explicit LayerPitch(bool listeners) {
    engine.time().fixedDeltaTime = kStep;
    GameObject* ground = GameObject::Create("Grass");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({105, 1, 68});
    int n = 0;
    for (const Item& it : Pitch()) {
      GameObject* go = GameObject::Create("body" + std::to_string(n++));
      go->transform()->SetPosition(it.pos);
      if (it.shape == Shape::Sphere) {
        go->AddComponent<SphereCollider>()->SetRadius(it.size.x);
        if (listeners) go->AddComponent<Listener>();
      } else if (it.shape == Shape::Capsule) {
        auto* c = go->AddComponent<CapsuleCollider>();
        c->SetRadius(it.size.x);
        c->SetHeight(it.size.y);
        c->SetDirection(0);
      } else {
        go->AddComponent<BoxCollider>()->SetSize(it.size);
      }
      auto* rb = go->AddComponent<Rigidbody>();
      rb->SetMass(it.mass);
      rb->SetAngularDrag(kAngularDrag);
      rb->SetVelocity(it.velocity);
    }
    world.OnPhysicsStep(kStep);  // builds the Bullet side, as the first step of a scene does
  }
  void Step() { world.OnPhysicsStep(kStep); }

  // A ball script that hears every contact, as the game's balls do.
  struct Listener : Behaviour {
    int calls = 0;
    void OnCollisionEnter(const Collision&) override { ++calls; }
    void OnCollisionStay(const Collision&) override { ++calls; }
    void OnCollisionExit(const Collision&) override { ++calls; }
  };
};

struct BulletPitch {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::unique_ptr<btCollisionObject> ground;

  BulletPitch() {
    world.setGravity(btVector3(0, -9.81f, 0));
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(52.5f, 0.5f, 34.f)));
    ground = std::make_unique<btCollisionObject>();
    ground->setCollisionShape(shapes.back().get());
    ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    ground->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    ground->setFriction(0.6f);
    ground->forceActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(ground.get());
    const float angularDamping = 1.f - std::pow(1.f - kAngularDrag * kStep, 1.f / kStep);
    for (const Item& it : Pitch()) {
      std::unique_ptr<btCollisionShape> shape;
      if (it.shape == Shape::Sphere) {
        shape = std::make_unique<btSphereShape>(it.size.x);
      } else if (it.shape == Shape::Capsule) {
        shape = std::make_unique<btCapsuleShapeX>(it.size.x, it.size.y - 2.f * it.size.x);
      } else {
        auto box = std::make_unique<btBoxShape>(btVector3(it.size.x, it.size.y, it.size.z) * 0.5f);
        box->setMargin(std::min(0.04f, 0.1f * std::min({it.size.x, it.size.y, it.size.z})));
        shape = std::move(box);
      }
      btVector3 inertia;
      shape->calculateLocalInertia(it.mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(it.mass, nullptr, shape.get(), inertia);
      info.m_startWorldTransform.setOrigin(btVector3(it.pos.x, it.pos.y, it.pos.z));
      info.m_friction = 0.6f;
      info.m_angularDamping = angularDamping;
      info.m_linearSleepingThreshold = 0.1f;
      info.m_angularSleepingThreshold = 0.1f;
      auto body = std::make_unique<btRigidBody>(info);
      body->setLinearVelocity(btVector3(it.velocity.x, it.velocity.y, it.velocity.z));
      world.addRigidBody(body.get());
      shapes.push_back(std::move(shape));
      bodies.push_back(std::move(body));
    }
    Step();
  }
  ~BulletPitch() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(ground.get());
  }
  void Step() { world.stepSimulation(kStep, 0, kStep); }
};

template <class World>
double TimeRound(World& w) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kSteps; ++i) w.Step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Iteration time is one round of kSteps steps; us_per_step is the figure to read.
void PerStep(benchmark::State& state, double seconds) {
  state.counters["us_per_step"] =
      1e6 * seconds / (static_cast<double>(state.iterations()) * kSteps);
}

void BM_StepThroughLayer(benchmark::State& state) {
  const bool listeners = state.range(0) != 0;
  double total = 0;
  for (auto _ : state) {
    LayerPitch pitch(listeners);
    double t = TimeRound(pitch);
    total += t;
    state.SetIterationTime(t);
  }
  PerStep(state, total);
  state.SetLabel(listeners ? "balls with contact listeners" : "no behaviours");
}
BENCHMARK(BM_StepThroughLayer)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_StepBulletDirect(benchmark::State& state) {
  double total = 0;
  for (auto _ : state) {
    BulletPitch pitch;
    double t = TimeRound(pitch);
    total += t;
    state.SetIterationTime(t);
  }
  PerStep(state, total);
}
BENCHMARK(BM_StepBulletDirect)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Both in one run, alternating rounds so that both see the same machine state.
void BM_LayerOverBullet(benchmark::State& state) {
  const bool listeners = state.range(0) != 0;
  double layer = 0, bullet = 0;
  for (auto _ : state) {
    double l, b;
    {
      LayerPitch pitch(listeners);
      l = TimeRound(pitch);
    }
    {
      BulletPitch pitch;
      b = TimeRound(pitch);
    }
    layer += l;
    bullet += b;
    state.SetIterationTime(l + b);
  }
  const double steps = static_cast<double>(state.iterations()) * kSteps;
  state.counters["layer_us"] = 1e6 * layer / steps;
  state.counters["bullet_us"] = 1e6 * bullet / steps;
  state.counters["ratio"] = layer / bullet;
  state.SetLabel(listeners ? "balls with contact listeners" : "no behaviours");
}
BENCHMARK(BM_LayerOverBullet)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
