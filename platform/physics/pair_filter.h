// Which pairs of Bullet objects may meet at all: a trigger meets any collider whose pair has at
// least one body (kinematic bodies count) when a behaviour of either side takes trigger calls;
// a solid contact needs at least one dynamic body; two static colliders and two parts of one
// body never meet.
#pragma once

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

class btCollisionObject;
class Rigidbody;

enum class Motion { None, Static, Kinematic, Dynamic };

struct PairRole {
  Motion motion = Motion::None;  // None: takes part in nothing (a body without solid colliders)
  bool trigger = false;
  bool hears = true;  // a behaviour of this side takes trigger calls
  const Rigidbody* body = nullptr;
};

bool ShouldMeet(const PairRole& a, const PairRole& b);

// The broadphase filter of the world: reads the roles from the objects' user data.
class PairFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  static PairRole RoleOf(const btCollisionObject* o);
};
