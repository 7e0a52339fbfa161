/*
 * Decides whether two Bullet objects may form a pair. The broadphase callback reduces each object
 * to a PairRole through its user index and pointer, and ShouldMeet judges the two roles alone,
 * giving the same answer in either order.
 */
#include "platform/physics/pair_filter.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"

bool ShouldMeet(const PairRole& a, const PairRole& b) {
  if (a.motion == Motion::None || b.motion == Motion::None) return false;
  if (a.body && a.body == b.body) return false;
  // Group 0 means no group, so two bodies that both have 0 can still meet.
  if (a.body && b.body && a.body->collisionGroup() != 0 &&
      a.body->collisionGroup() == b.body->collisionGroup())
    return false;
  if (a.motion == Motion::Static && b.motion == Motion::Static) return false;
  // Must come before the dynamic test, which would reject a kinematic trigger against a static
  // collider.
  if (a.trigger || b.trigger) return a.hears || b.hears;
  return a.motion == Motion::Dynamic || b.motion == Motion::Dynamic;
}

namespace {
Motion MotionOf(const Rigidbody* rb) {
  if (!rb) return Motion::Static;
  return rb->isKinematic() ? Motion::Kinematic : Motion::Dynamic;
}
}  // namespace

PairRole PairFilter::RoleOf(const btCollisionObject* o) {
  PairRole r;
  if (o->getUserIndex() == kBodyObject) {
    auto* rb = static_cast<const Rigidbody*>(o->getUserPointer());
    r.body = rb;
    r.motion = o->getCollisionShape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE ? Motion::None
                                                                               : MotionOf(rb);
    r.hears = false;
    // One body object stands for all its solid colliders, so a single one that hears is enough.
    for (const Collider* c : SlotOf(rb)->solids) r.hears = r.hears || SlotOf(c)->hears;
  } else if (o->getUserIndex() == kColliderObject) {
    const ColliderSlot& slot = *SlotOf(static_cast<const Collider*>(o->getUserPointer()));
    r.body = slot.body;
    r.motion = MotionOf(r.body);
    r.trigger = slot.trigger;
    r.hears = slot.hears;
  }
  // An object with any other user index keeps Motion::None and so meets nothing.
  return r;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  return ShouldMeet(RoleOf(o0), RoleOf(o1));
}
