// Humanoid figures: the animation step (state machine, clip sampling, pose, the IK pass with
// both hand goals, both foot goals and the look-at) for 1, 10 and 100 figures, with the heap
// allocations per steady-state frame (counted by bench/alloc_count); and one physics step
// for 20 falling ragdolls, through our layer and on Bullet directly with the same bodies,
// shapes and constraints: BM_RagdollsLayerOverBullet reports both and their ratio (target at
// most 1.10).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/alloc_count.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/ragdoll.h"
#include "platform/physics/rigidbody.h"
#include "scenes/figure_clips.h"
#include "scenes/humanoid.h"

namespace {
// Reaches for a point that circles in front of the figure, and steps with both feet.
class Reach : public Behaviour {
 public:
  float phase = 0.f;
  void OnAnimatorIK(int) override {
    Animator* a = GetComponent<Animator>();
    phase += 0.05f;
    const Transform* t = transform();
    // Both hands and the look-at share this target, which swings 0.3 to either side in the
    // figure's own space. It moves on every call, so the IK goals keep changing.
    const Vector3 ball = t->TransformPoint({0.3f * std::sin(phase), 1.2f, 0.45f});
    for (AvatarIKGoal g : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
      a->SetIKPositionWeight(g, 1.f);
      a->SetIKPosition(g, ball);
    }
    // Runs from 0 to 0.2. The right foot gets 0.2 - lift, so one foot rises as the other sinks:
    // 0.15 on the left means 0.05 on the right.
    const float lift = 0.1f + 0.1f * std::sin(phase);
    a->SetIKPositionWeight(AvatarIKGoal::LeftFoot, 1.f);
    a->SetIKPosition(AvatarIKGoal::LeftFoot, t->TransformPoint({-0.12f, lift, 0.1f}));
    a->SetIKPositionWeight(AvatarIKGoal::RightFoot, 1.f);
    a->SetIKPosition(AvatarIKGoal::RightFoot, t->TransformPoint({0.12f, 0.2f - lift, 0.1f}));
    a->SetLookAtWeight(1.f);
    a->SetLookAtPosition(ball);
  }
};

// Times the animation system alone. Whole engine frames run only beforehand, to start the
// behaviours and let first-time work finish.
void BM_AnimateFigures(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine engine;
  AnimationSystem animation;
  engine.AddSystem(&animation);
  auto controller = FigureClips::ZombieController();  // walking: blends, events, parameters
  for (int i = 0; i < n; ++i) {
    FigureSettings s;
    s.name = "Figure";
    s.kit = FigureKit::Zombie;
    // Rows of ten: figure 23 stands at x 3, z 2.
    s.position = {static_cast<float>(i % 10), 0.f, static_cast<float>(i / 10)};
    s.controller = controller;
    s.ragdoll = false;
    Figure f = PlaceFigure(s);
    f.animator->SetBool("Walking", true);
    // Different start offsets keep the figures from all walking in step.
    f.animator->Play("walk", 0, 0.1f * static_cast<float>(i));
    f.root->AddComponent<Reach>();
  }
  for (int i = 0; i < 5; ++i) engine.Frame(1.0 / 60);  // starts, first passes
  // The timed loop calls the system directly, without Frame() to advance the clock, so the step is
  // set by hand.
  engine.time().deltaTime = 1.f / 60.f;
  const long long before = alloc_count::Count();
  long long frames = 0;
  for (auto _ : state) {
    animation.OnAnimate();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(alloc_count::Count() - before) / static_cast<double>(frames);
  // kIsRate divides the number of animated figures by the elapsed time and kInvert turns that over
  // into time per figure: 10 figures over 100 frames in 0.02 s give 20 µs.
  state.counters["us_per_figure"] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(frames),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // The system is declared after the engine and so destroyed before it; the engine must let go of
  // it first.
  engine.RemoveSystem(&animation);
}
BENCHMARK(BM_AnimateFigures)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// --- 20 ragdolls ------------------------------------------------------------------------------

constexpr float kStep = 0.01f;
// 300 steps of 0.01 s make a round of 3 simulated seconds.
constexpr int kSteps = 300;
constexpr int kRagdolls = 20;

// Five to a row: ragdoll 7 stands at x 4, z 2.5.
Vector3 Spot(int i) {
  return {2.f * static_cast<float>(i % 5), 0.f, 2.5f * static_cast<float>(i / 5)};
}

// The layer's side of the comparison. Building it, including the first two steps, happens in the
// constructor and so outside TimeRound().
struct LayerRagdolls {
  Engine engine;
  PhysicsWorld world;
  std::vector<Ragdoll*> ragdolls;
  LayerRagdolls() {
    engine.time().fixedDeltaTime = kStep;
    GameObject* ground = GameObject::Create("Grass");
    ground->transform()->SetPosition({0, -0.5f, 0});
    // One unit thick and centred at -0.5, so its top lies at y = 0.
    ground->AddComponent<BoxCollider>()->SetSize({105, 1, 68});
    for (int i = 0; i < kRagdolls; ++i) {
      FigureSettings s;
      s.position = Spot(i);
      s.yawDeg = 17.f * static_cast<float>(i);
      ragdolls.push_back(PlaceFigure(s).ragdoll);
    }
    world.OnPhysicsStep(kStep);  // builds the Bullet side
    // Simulation is switched on only after the step above, when the Bullet bodies exist.
    for (Ragdoll* r : ragdolls) r->SetSimulated(true);
    world.OnPhysicsStep(kStep);
  }
  void Step() { world.OnPhysicsStep(kStep); }
};

// The same bodies, shapes, joints and settings, built from a figure of our layer, on Bullet.
struct BulletRagdolls {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // Bullet keeps raw pointers to shapes and bodies. Members are destroyed in reverse order, so
  // joints go before the bodies they link, and bodies before their shapes.
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
  std::unique_ptr<btCollisionObject> ground;

  static btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
  static btQuaternion Bt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

  BulletRagdolls() {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Bullet takes half extents: this is the same 105 × 1 × 68 ground as in LayerRagdolls.
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(52.5f, 0.5f, 34.f)));
    ground = std::make_unique<btCollisionObject>();
    ground->setCollisionShape(shapes.back().get());
    ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    ground->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    ground->setFriction(0.6f);
    // Bullet skips a pair when both objects are inactive, so a ragdoll at rest on a sleeping
    // ground costs no contact work.
    ground->forceActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(ground.get());
    // Lives only until the constructor ends. Copy() reads what it needs at once and keeps no
    // pointer into these figures.
    Engine engine;  // the figures to copy, in our layer but in no world
    for (int i = 0; i < kRagdolls; ++i) {
      FigureSettings s;
      s.position = Spot(i);
      // Spots and yaws must match LayerRagdolls, or the ratio would compare different falls.
      s.yawDeg = 17.f * static_cast<float>(i);
      Copy(*PlaceFigure(s).ragdoll);
    }
    Step();
  }
  // The world is declared before the objects it refers to and so outlives them. They are taken out
  // here while they still exist, constraints first because they refer to bodies.
  ~BulletRagdolls() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(ground.get());
  }

  // Rebuilds one ragdoll in two passes: first a body per bone, then the joints, which need the
  // poses of both bodies they link.
  void Copy(const Ragdoll& ragdoll) {
    // Bullet scales velocity by (1 - damping)^dt, so the wanted factor per step is converted. With
    // a 0.01 s step, keep is 0.998 and damping becomes 1 - 0.998^100, about 0.18.
    const float keep = 1.f - 0.2f * kStep, keepSpin = 1.f - 3.f * kStep;
    const float damping = 1.f - std::pow(keep, 1.f / kStep);
    const float spinDamping = 1.f - std::pow(keepSpin, 1.f / kStep);
    // `bodies` holds every ragdoll copied so far while `poses` starts empty for each, so an index
    // into one differs from the other by `first`.
    const size_t first = bodies.size();
    std::vector<btTransform> poses;
    for (Rigidbody* rb : ragdoll.bodies()) {
      GameObject* go = rb->gameObject();
      std::unique_ptr<btCollisionShape> shape;
      Vector3 centre;
      if (auto* c = go->GetComponent<CapsuleCollider>()) {
        // Bullet's capsule height leaves out the round ends: height 1 with radius 0.2 gives 0.6.
        const float r = c->radius(), h = c->height() - 2.f * c->radius();
        if (c->direction() == 0)
          shape = std::make_unique<btCapsuleShapeX>(r, h);
        else if (c->direction() == 1)
          shape = std::make_unique<btCapsuleShape>(r, h);
        else
          shape = std::make_unique<btCapsuleShapeZ>(r, h);
        centre = c->center();
      } else {
        auto* b = go->GetComponent<BoxCollider>();
        const Vector3 e = b->size() * 0.5f;
        auto box = std::make_unique<btBoxShape>(Bt(e));
        // At most a fifth of the smallest half extent, so thin boxes get a thinner margin: 0.1
        // gives 0.02, while 0.3 is capped at 0.04.
        box->setMargin(std::min(0.04f, 0.2f * std::min({e.x, e.y, e.z})));
        shape = std::move(box);
        centre = b->center();
      }
      const Transform* t = go->transform();
      // Bullet takes a body's origin as its centre of mass, so the body sits at the collider's
      // centre, not at the bone's origin. The joint frames below allow for that shift.
      const btTransform pose(Bt(t->rotation()), Bt(t->TransformPoint(centre)));
      btVector3 inertia;
      shape->calculateLocalInertia(rb->mass(), inertia);
      btRigidBody::btRigidBodyConstructionInfo info(rb->mass(), nullptr, shape.get(), inertia);
      info.m_startWorldTransform = pose;
      info.m_friction = 0.6f;
      info.m_linearDamping = damping;
      info.m_angularDamping = spinDamping;
      // Reads the threshold as half the squared speed: 0.005 becomes a speed of 0.1.
      info.m_linearSleepingThreshold = std::sqrt(2.f * rb->sleepThreshold());
      info.m_angularSleepingThreshold = std::sqrt(2.f * rb->sleepThreshold());
      auto body = std::make_unique<btRigidBody>(info);
      world.addRigidBody(body.get());
      poses.push_back(pose);
      shapes.push_back(std::move(shape));
      bodies.push_back(std::move(body));
    }
    // The bones pass through each other.
    for (size_t a = first; a < bodies.size(); ++a)
      for (size_t b = a + 1; b < bodies.size(); ++b)
        bodies[a]->setIgnoreCollisionCheck(bodies[b].get(), true);
    // Held in one local list so that the searches and the subtractions below use iterators of the
    // same container.
    const auto list = ragdoll.bodies();
    for (Joint* j : ragdoll.joints()) {
      const size_t own = first + static_cast<size_t>(std::find(list.begin(), list.end(),
                                                               j->GetComponent<Rigidbody>()) -
                                                     list.begin());
      // The connected body must belong to this ragdoll; one not found would give an index past the
      // end.
      const size_t other =
          first + static_cast<size_t>(std::find(list.begin(), list.end(), j->connectedBody()) -
                                      list.begin());
      // The joint's frame in world space. Multiplying by the inverse of each body's pose expresses
      // the same frame in that body's own space, as the constraints expect.
      const btTransform frame(Bt(j->OwnFrameRotation()), Bt(j->transform()->position()));
      const btTransform inOwn = poses[own - first].inverse() * frame;
      const btTransform inOther = poses[other - first].inverse() * frame;
      std::unique_ptr<btTypedConstraint> c;
      if (auto* h = dynamic_cast<HingeJoint*>(j)) {
        // Bullet's hinge turns about its frame's z axis. A quarter turn about y carries z onto x,
        // so the hinge turns about the joint frame's x axis.
        const btTransform toZ(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
        auto hinge = std::make_unique<btHingeConstraint>(*bodies[other], *bodies[own],
                                                         inOther * toZ, inOwn * toZ);
        // The limits trade places as they change sign, which keeps the lower one first: -10 to 80
        // degrees becomes -80 to 10.
        hinge->setLimit(-h->maxLimit * Mathf::Deg2Rad, -h->minLimit * Mathf::Deg2Rad, 0.9f, 0.3f,
                        0.6f);
        c = std::move(hinge);
      } else {
        // Whatever is not a hinge is taken for a CharacterJoint unchecked, so a ragdoll with
        // another joint type needs its own branch here.
        auto* k = static_cast<CharacterJoint*>(j);
        auto cone =
            std::make_unique<btConeTwistConstraint>(*bodies[other], *bodies[own], inOther, inOwn);
        cone->setLimit(k->swing2Limit * Mathf::Deg2Rad, k->swing1Limit * Mathf::Deg2Rad,
                       k->twistLimit * Mathf::Deg2Rad, 1.f, 0.3f, 0.8f);
        c = std::move(cone);
      }
      world.addConstraint(c.get(), true);
      joints.push_back(std::move(c));
    }
  }
  // With zero substeps Bullet advances by exactly the given time in one step, without its
  // accumulator, so each call matches one layer step.
  void Step() { world.stepSimulation(kStep, 0, kStep); }
};

// Works with either side, as both offer Step(); returns the wall time of one round in seconds.
template <class World>
double TimeRound(World& w) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kSteps; ++i) w.Step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Both in one run, alternating rounds (a fall and 2 s on the ground each) so that both see the
// same machine state.
void BM_RagdollsLayerOverBullet(benchmark::State& state) {
  double layer = 0, bullet = 0;
  for (auto _ : state) {
    double l, b;
    {
      // The inner scopes destroy one side before the other is built, so their engines and worlds
      // never exist together.
      LayerRagdolls r;
      l = TimeRound(r);
    }
    {
      BulletRagdolls r;
      b = TimeRound(r);
    }
    layer += l;
    bullet += b;
    // Reports only the stepping time, leaving out set-up and teardown.
    state.SetIterationTime(l + b);
  }
  const double steps = static_cast<double>(state.iterations()) * kSteps;
  state.counters["layer_us"] = 1e6 * layer / steps;
  state.counters["bullet_us"] = 1e6 * bullet / steps;
  // A ratio of summed times, not a mean of ratios: 66 ms against 60 ms gives 1.10.
  state.counters["ratio"] = layer / bullet;
}
BENCHMARK(BM_RagdollsLayerOverBullet)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
