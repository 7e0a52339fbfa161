// What the physics world keeps for each registered body and collider, and the conversions
// between our math types and Bullet's. Only the physics layer includes this header.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/vecmath.h"
#include "platform/physics/collider.h"
#include "platform/physics/pair_filter.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/trigger_dispatcher.h"

class Behaviour;
class GameObject;

inline constexpr float kMinShapeSize = 1e-4f;
// Solid shapes this close count as touching (as well as any pair the solver pushed apart).
inline constexpr float kContactOffset = 0.01f;

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform Pose(const Vector3& p, const Quaternion& q) {
  return btTransform(ToBt(q), ToBt(p));
}

// Kind of Bullet object, kept in btCollisionObject::getUserIndex(); the user pointer is then
// the Rigidbody or the Collider.
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

struct BodySlot {
  BodySlot();
  ~BodySlot();
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;  // with two solid colliders or more, or an offset
  btEmptyShape empty;                         // with no solid collider
  std::vector<Collider*> solids;              // compound children, in child order
  std::vector<Collider*> triggers;            // trigger colliders riding on this body
  std::vector<Collider*> previousSolids;      // scratch of ResolveAttachments
  btTransform com;                            // the body frame in the object's frame
  btTransform comInv;
  Vector3 computedCom{0.f};  // from the colliders, object space
  Vector3 computedInertia{1.f};
  Quaternion inertiaRotation{1, 0, 0, 0};
  Vector3 lastPos{0.f};  // transform pose as last written or taken
  Quaternion lastRot{1, 0, 0, 0};
  Vector3 preStepVelocity{0.f};
  Vector3 pendingPos{0.f};
  Quaternion pendingRot{1, 0, 0, 0};
  bool hasPendingPos = false, hasPendingRot = false;
  bool inWorld = false;
  bool placed = false;  // built once: the Bullet pose is the body's pose
  bool dirty = true;    // shape, mass or kind must be rebuilt before the next step
  bool moved = false;   // moved by MovePosition/MoveRotation in this step
  bool wasAwake = false;
  // The last box given to the broadphase (a kinematic body only) and the last kinematic state
  // worked out by Bullet for a body that stood still: Bullet would work out the same again.
  btTransform boxPose;
  bool boxed = false;
  // A kinematic body's last move, when it left the body where it was: the same move from there
  // again leaves it there too.
  btTransform heldPose;
  Vector3 heldPos{0.f};
  Quaternion heldRot{1, 0, 0, 0};
  bool heldHasPos = false, heldHasRot = false;
  bool held = false;
  // The Bullet pose last written to the transform, and the transform's world version after it.
  btTransform writtenFrom;
  unsigned long long writtenVersion = 0;
  bool written = false;
  btTransform stillPose;
  btVector3 stillLinear, stillAngular;
  btScalar stillStep = 0;
  bool still = false;
  int depth = 0;                          // number of ancestors; poses are written parents first
  uint64_t chain = 0;                     // signature of the ancestor chain at the last attachment
  unsigned long long checkedVersion = 0;  // the transform's world version at the last check
  unsigned long long takenVersion = 0;    // and when lastPos and lastRot were read
  float dampingStep = -1.f;
  unsigned generation = 0;  // grows with every rebuild; joints rebuild with their bodies
};

// A joint's constraint as built, and what it was built from.
struct JointSlot {
  JointSlot();
  ~JointSlot();
  std::unique_ptr<btTypedConstraint> constraint;
  const Rigidbody* own = nullptr;
  const Rigidbody* connected = nullptr;
  unsigned ownGeneration = 0, connectedGeneration = 0;
};

struct ColliderSlot {
  ColliderSlot();
  ~ColliderSlot();
  uint32_t id = 0;                            // registration order; orders contact pairs
  std::unique_ptr<btCollisionShape> shape;    // at the object's world scale
  std::unique_ptr<btCollisionObject> object;  // own Bullet object: triggers and static colliders
  Rigidbody* body = nullptr;
  int childIndex = -1;   // place in the body's solids
  bool inWorld = false;  // own object added
  bool dirty = true;     // shape must be rebuilt
  bool trigger = false;  // as built
  Vector3 scale{1.f};
  uint64_t chain = 0;
  unsigned long long checkedVersion = 0;  // the transform's world version at the last check
  unsigned long long takenVersion = 0;    // and at the last pose taken (static colliders)
  btTransform rel;  // shape frame in the body object's frame (attached) or the world (static)
  // The behaviours on the collider's object and on its body's object (cached until a
  // component is added to or removed from either).
  const GameObject* recvObject = nullptr;
  const GameObject* recvBodyObject = nullptr;
  unsigned recvVersion = ~0u, recvBodyVersion = ~0u;
  std::vector<Behaviour*> receivers;
  bool hears = true;    // a receiver takes trigger calls (as last given to the pair filter)
  btTransform boxPose;  // of the last box given to the broadphase (own object)
  // A riding trigger: its body's Bullet pose when the trigger was last placed on it.
  btTransform placedFrom;
  bool placedOn = false;
  bool boxed = false;
  // A riding trigger of a continuous body: its pose at the last step's sweep.
  btTransform sweptFrom;
  bool hasSweptFrom = false;
  bool standalone() const { return trigger || body == nullptr; }
};

// Bullet's solver with room kept for its working lists from the start: they grow only when a
// step meets more contacts or bodies than any before, and a busy moment in play then allocates.
struct ReservedSolver : btSequentialImpulseConstraintSolver {
  ReservedSolver();
};

// Bullet's world, with two of its passes over every object cut to the objects that moved: a
// kinematic body or a static or riding collider keeps its bounding box while its pose stays,
// and a kinematic body that stands still keeps the velocities Bullet worked out for it (zero
// but for rounding), which Bullet would work out again the same. Dynamic bodies are left to
// Bullet. Whatever moves or resizes an object by other means updates its box there.
class StepWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void updateAabbs() override;

 protected:
  void saveKinematicState(btScalar timeStep) override;
};

// The Bullet world and its parts, in construction order.
struct BulletWorld {
  BulletWorld();
  ~BulletWorld();
  btDefaultCollisionConfiguration config;
  TriggerDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  ReservedSolver solver;
  StepWorld world;
  PairFilter filter;
};

inline ColliderSlot* SlotOf(const Collider* c) { return c->slot_.get(); }
inline BodySlot* SlotOf(const Rigidbody* rb) { return rb->slot_.get(); }
// Whether a behaviour that hears this collider's contacts takes trigger calls.
bool HearsTriggers(const Collider* c);
// The collider behind a Bullet object; `childIndex` picks the child of a compound body.
Collider* ColliderOfObject(const btCollisionObject* o, int childIndex);
