// The runner's physics: one PhysicsWorld for the run, added to the engine before the first
// scene is built and removed before the engine goes away.
#pragma once

#include "app/system_module.h"
#include "platform/physics/physics_world.h"

using PhysicsModule = SystemModule<PhysicsWorld>;
