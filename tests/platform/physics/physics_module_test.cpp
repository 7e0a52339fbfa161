// The runner's physics module: every run gets one world, first among the modules, on the
// engine's physics step.
#include "app/physics_module.h"

#include <gtest/gtest.h>

#include "app/runner_module.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace {

// Takes the runner's module list, sets up the first module and lets the engine drive a falling
// ball, then shuts the module down and checks that the ball no longer moves. Setup has to come
// before the ball, because its body is expected in the current world as soon as it is added.
TEST(PhysicsModuleTest, FirstModuleRunsTheWorldOnTheEnginesStep) {
  Engine engine;
  Options options;
  options.headless = true;
  auto modules = MakeModules(options);
  ASSERT_FALSE(modules.empty());
  ASSERT_NE(dynamic_cast<PhysicsModule*>(modules.front().get()), nullptr);
  RunnerModule& physics = *modules.front();
  physics.Setup(engine, options);
  ASSERT_NE(PhysicsWorld::Current(), nullptr);
  GameObject* ball = GameObject::Create("Ball");
  ball->transform()->SetPosition({0, 10, 0});
  ball->AddComponent<SphereCollider>();
  ball->AddComponent<Rigidbody>();
  EXPECT_EQ(PhysicsWorld::Current()->bodyCount(), 1u);
  // Each frame lasts exactly one fixed step, so 50 frames make about 50 physics steps.
  for (int i = 0; i < 50; ++i) engine.Frame(engine.time().fixedDeltaTime);
  EXPECT_LT(ball->transform()->position().y, 9.f) << "the ball falls under the engine's steps";
  physics.Shutdown(engine);
  EXPECT_EQ(PhysicsWorld::Current(), nullptr);
  // Read after the shutdown, so movement in the next frame could only come from stepping that went
  // on.
  float y = ball->transform()->position().y;
  engine.Frame(0.1);
  EXPECT_FLOAT_EQ(ball->transform()->position().y, y) << "no world, no steps";
}

}  // namespace
