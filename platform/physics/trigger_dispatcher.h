// The world's collision dispatcher: a pair of convex shapes of which one is a trigger meets
// through an overlap test instead of Bullet's contact generation. A trigger only needs to know
// whether the two overlap, and a shape deep inside a trigger volume would otherwise cost a
// penetration-depth search every step. The test is worked out for a sphere against a sphere, a
// box or a capsule, and left to GJK for the rest. The manifold then holds one point, at a
// depth of zero or less, while they overlap, and none while they do not.
//
// Ownership: the PhysicsWorld's Bullet world makes and owns it; `config` is borrowed and must
// outlive it. The overlap algorithms it hands out come from the dispatcher's own pool and are
// freed through it, as Bullet's are. Main thread only, like the rest of the physics layer.
#pragma once

#include <btBulletCollisionCommon.h>

class TriggerDispatcher final : public btCollisionDispatcher {
 public:
  explicit TriggerDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {}
  btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* body0Wrap,
                                      const btCollisionObjectWrapper* body1Wrap,
                                      btPersistentManifold* sharedManifold,
                                      ebtDispatcherQueryType queryType) override;
};
