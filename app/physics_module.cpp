/*
 * Gives the run one PhysicsWorld and lends it to the engine; shutdown takes it off the engine
 * before destroying it, and does nothing without a world.
 */
#include "app/physics_module.h"

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"

PhysicsModule::PhysicsModule() = default;

PhysicsModule::~PhysicsModule() = default;

void PhysicsModule::Setup(Engine& engine, const Options& options) {
  (void)options;
  world_ = std::make_unique<PhysicsWorld>();
  engine.AddSystem(world_.get());
}

void PhysicsModule::Shutdown(Engine& engine) {
  if (!world_) return;
  engine.RemoveSystem(world_.get());
  world_.reset();
}
