/*
 * Forwards each call to whichever world is current at that moment, looked up afresh and never
 * cached, since worlds can be replaced between calls.
 */
#include "platform/physics/physics.h"

#include <stdexcept>

#include "platform/physics/physics_world.h"

namespace {
PhysicsWorld& World() {
  PhysicsWorld* w = PhysicsWorld::Current();
  if (!w) throw std::logic_error("no physics world is running");
  return *w;
}
}  // namespace

namespace Physics {
bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
             int layerMask) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w && w->Raycast(origin, direction, hit, maxDistance, layerMask);
}

bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask) {
  RaycastHit hit;
  // The RaycastHit argument selects the overload above, so this does not recurse.
  return Raycast(origin, direction, hit, maxDistance, layerMask);
}

Vector3 gravity() {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->gravity() : kDefaultGravity;
}

// The value lives in the current world alone; a world created later does not inherit it.
void SetGravity(const Vector3& g) { World().SetGravity(g); }
}  // namespace Physics
