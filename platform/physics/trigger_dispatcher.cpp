#include "platform/physics/trigger_dispatcher.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <cstring>
#include <new>

namespace {
bool IsTrigger(const btCollisionObjectWrapper* w) {
  return (w->getCollisionObject()->getCollisionFlags() &
          btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Distance from a sphere's centre (world) to the other shape's surface (< 0: inside), with the
// nearest point of that shape; exact for a sphere, a capsule and a box. False for other shapes.
bool SphereGap(const btVector3& c, const btCollisionShape* other, const btTransform& t,
               btScalar& gap, btVector3& nearest) {
  const btVector3 local = t.invXform(c);
  btVector3 onShape;
  btScalar radius = 0;
  switch (other->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      onShape = btVector3(0, 0, 0);
      radius = static_cast<const btSphereShape*>(other)->getRadius();
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* cap = static_cast<const btCapsuleShape*>(other);
      const int axis = cap->getUpAxis();
      const btScalar h = cap->getHalfHeight();
      onShape = btVector3(0, 0, 0);
      onShape[axis] = btClamped(local[axis], -h, h);
      radius = cap->getRadius();
      break;
    }
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 e = static_cast<const btBoxShape*>(other)->getHalfExtentsWithMargin();
      onShape = local;
      onShape.setMax(-e);
      onShape.setMin(e);
      if (onShape == local) {  // inside: how far in, to the nearest face
        const btVector3 in = e - local.absolute();
        gap = -in[in.minAxis()];
        nearest = c;
        return true;
      }
      break;
    }
    default:
      return false;
  }
  const btVector3 d = local - onShape;
  const btScalar len = d.length();
  gap = len - radius;
  nearest = t * (len > SIMD_EPSILON ? onShape + d * (radius / len) : onShape);
  return true;
}

// How far apart two convex shapes are, margins included (<= 0: they overlap), and a point of
// the second one where they are nearest.
btScalar Gap(const btConvexShape* a, const btTransform& ta, const btConvexShape* b,
             const btTransform& tb, btVector3& onB) {
  btScalar gap = 0;
  if (a->getShapeType() == SPHERE_SHAPE_PROXYTYPE && SphereGap(ta.getOrigin(), b, tb, gap, onB))
    return gap - static_cast<const btSphereShape*>(a)->getRadius();
  if (b->getShapeType() == SPHERE_SHAPE_PROXYTYPE && SphereGap(tb.getOrigin(), a, ta, gap, onB)) {
    const btScalar r = static_cast<const btSphereShape*>(b)->getRadius();
    const btVector3 toA = onB - tb.getOrigin();
    onB = tb.getOrigin() + (toA.fuzzyZero() ? toA : toA.normalized() * r);
    return gap - r;
  }
  const btVector3 apart = ta.getOrigin() - tb.getOrigin();
  const btVector3 guess = apart.fuzzyZero() ? btVector3(1, 0, 0) : apart;
  btGjkEpaSolver2::sResults r;
  const btScalar margins = a->getMargin() + b->getMargin();
  onB = tb.getOrigin();
  if (!btGjkEpaSolver2::Distance(a, ta, b, tb, guess, r)) return -margins;  // the cores meet
  onB = r.witnesses[1];
  return r.distance - margins;
}

// One side of a pair as last tested: which shape, of what size, where. Spheres, capsules and
// boxes are all their size says (resized shapes keep their place), so the same side again
// meets the other as it did. Kept small: the algorithm lives in Bullet's pool of blocks.
struct Side {
  const btCollisionShape* shape = nullptr;
  float seen[16] = {};  // the pose's basis and origin, the shape's dimensions and margin

  // Whether the side is as last tested; remembers it as it is now.
  bool Same(const btCollisionObjectWrapper* w) {
    const btCollisionShape* now = w->getCollisionShape();
    const int type = now->getShapeType();
    if (type != SPHERE_SHAPE_PROXYTYPE && type != CAPSULE_SHAPE_PROXYTYPE &&
        type != BOX_SHAPE_PROXYTYPE) {
      shape = nullptr;
      return false;
    }
    auto* convex = static_cast<const btConvexInternalShape*>(now);
    const btTransform& t = w->getWorldTransform();
    const btVector3& dims = convex->getImplicitShapeDimensions();
    float s[16];
    for (int i = 0; i < 3; ++i) {
      const btVector3& row = t.getBasis()[i];
      s[3 * i] = row.x();
      s[3 * i + 1] = row.y();
      s[3 * i + 2] = row.z();
      s[9 + i] = t.getOrigin()[i];
      s[12 + i] = dims[i];
    }
    s[15] = convex->getMargin();
    const bool same = shape == now && std::memcmp(seen, s, sizeof(s)) == 0;
    shape = now;
    std::memcpy(seen, s, sizeof(s));
    return same;
  }
};

class OverlapAlgorithm final : public btCollisionAlgorithm {
 public:
  OverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                   const btCollisionObjectWrapper* body0Wrap,
                   const btCollisionObjectWrapper* body1Wrap)
      : btCollisionAlgorithm(ci),
        manifold_(ci.m_dispatcher1->getNewManifold(body0Wrap->getCollisionObject(),
                                                   body1Wrap->getCollisionObject())) {}
  ~OverlapAlgorithm() override { m_dispatcher->releaseManifold(manifold_); }

  void processCollision(const btCollisionObjectWrapper* body0Wrap,
                        const btCollisionObjectWrapper* body1Wrap, const btDispatcherInfo&,
                        btManifoldResult* resultOut) override {
    resultOut->setPersistentManifold(manifold_);
    const bool sameA = a_.Same(body0Wrap), sameB = b_.Same(body1Wrap);
    if (sameA && sameB) return;  // the manifold holds what the test would give again
    manifold_->clearManifold();
    auto* a = static_cast<const btConvexShape*>(body0Wrap->getCollisionShape());
    auto* b = static_cast<const btConvexShape*>(body1Wrap->getCollisionShape());
    const btTransform& ta = body0Wrap->getWorldTransform();
    const btTransform& tb = body1Wrap->getWorldTransform();
    btVector3 onB;
    const btScalar depth = Gap(a, ta, b, tb, onB);
    if (depth > 0) return;
    const btVector3 apart = ta.getOrigin() - tb.getOrigin();
    const btVector3 normal = apart.fuzzyZero() ? btVector3(0, 1, 0) : apart.normalized();
    resultOut->addContactPoint(normal, onB, depth);
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }

  void getAllContactManifolds(btManifoldArray& manifoldArray) override {
    manifoldArray.push_back(manifold_);
  }

 private:
  btPersistentManifold* manifold_;
  Side a_, b_;
};

// Bullet hands out blocks of the size of its largest algorithm.
static_assert(sizeof(OverlapAlgorithm) <= sizeof(btCompoundCompoundCollisionAlgorithm));
}  // namespace

btCollisionAlgorithm* TriggerDispatcher::findAlgorithm(const btCollisionObjectWrapper* body0Wrap,
                                                       const btCollisionObjectWrapper* body1Wrap,
                                                       btPersistentManifold* sharedManifold,
                                                       ebtDispatcherQueryType queryType) {
  const btCollisionShape* a = body0Wrap->getCollisionShape();
  const btCollisionShape* b = body1Wrap->getCollisionShape();
  const bool spheres = a->getShapeType() == SPHERE_SHAPE_PROXYTYPE &&
                       b->getShapeType() == SPHERE_SHAPE_PROXYTYPE;  // Bullet's own is exact
  if (queryType != BT_CONTACT_POINT_ALGORITHMS || sharedManifold || spheres || !a->isConvex() ||
      !b->isConvex() || (!IsTrigger(body0Wrap) && !IsTrigger(body1Wrap)))
    return btCollisionDispatcher::findAlgorithm(body0Wrap, body1Wrap, sharedManifold, queryType);
  btCollisionAlgorithmConstructionInfo ci(this, 1);
  void* mem = allocateCollisionAlgorithm(sizeof(OverlapAlgorithm));
  return new (mem) OverlapAlgorithm(ci, body0Wrap, body1Wrap);
}
