// The physics world: one per engine, on Bullet. Add it to the engine as a system; each physics
// step it takes the transforms moved by code, steps Bullet once by the step length, writes the
// bodies' poses back to their transforms and then delivers the contact calls (see
// contact_dispatcher.h).
//
// Rigidbodies and colliders join the current world when they are enabled and leave it when they
// are disabled. The world is borrowed by the engine: whoever adds it removes it before destroying
// it (the destructor also removes it from the engine that was current at construction, if that
// engine is still current). Destroying the world detaches every body and collider; they keep
// their settings and can join a later world.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/physics.h"

class Collider;
class ContactDispatcher;
class Joint;
class Rigidbody;
struct BulletWorld;

class PhysicsWorld final : public EngineSystem {
 public:
  // Becomes the current world (the previous one is current again after this one is gone) and
  // takes in the enabled bodies and colliders of the current engine's objects.
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The current world, null when none is alive.
  static PhysicsWorld* Current();

  void OnPhysicsStep(float dt) override;

  Vector3 gravity() const { return gravity_; }
  void SetGravity(const Vector3& g);

  // See Physics::Raycast.
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
               int layerMask);

  size_t bodyCount() const { return bodies_.size(); }
  size_t colliderCount() const { return colliders_.size(); }
  size_t jointCount() const { return joints_.size(); }
  // How many times a body was taken into Bullet anew (made, or turned kinematic or dynamic).
  unsigned long long bodiesTakenIn() const { return bodiesTakenIn_; }

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class ContactDispatcher;
  friend class Joint;

  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void AddJoint(Joint* j);
  void RemoveJoint(Joint* j);
  // Builds, rebuilds or drops each joint's constraint to match its bodies (joint.h).
  void PrepareJoints();
  void DropConstraint(Joint* j);
  void DropJointsOf(const Rigidbody* rb);
  // The body's shape, mass or kind changed: it leaves Bullet until the next Prepare.
  void MarkBodyDirty(Rigidbody* rb);
  void MarkColliderDirty(Collider* c);
  void MarkAttachmentsDirty() {
    attachDirty_ = true;
    ++revision_;
  }
  // Brings Bullet up to date with the components: attachments, shapes, bodies.
  void Prepare();
  void ResolveAttachmentsIfDirty();
  void CheckGeometry();
  void ResolveAttachments();
  void RebuildCollider(Collider* c);
  // In place: the body stays in the Bullet world (its solids were resized where they are).
  void RebuildBody(Rigidbody* rb, bool inPlace = false);
  bool Rescale(Collider* c, const Vector3& scale);
  void RemoveFromBullet(Rigidbody* rb);
  void RemoveFromBullet(Collider* c);
  // Transforms moved by code -> bodies and static colliders.
  void TakeTransforms();
  void ApplyMoves(float dt);
  void PlaceRidingTriggers();
  // The triggers of continuous kinematic bodies, from their last pose to this one, against the
  // dynamic bodies: what they pass through counts as touched in this step.
  void SweepRidingTriggers();
  void Sweep(Collider* trigger);  // from its last swept pose to its pose now
  void SyncForQueries();
  void WritePoses();
  void LimitSpins();  // Rigidbody::maxAngularVelocity
  void Teleport(Rigidbody* rb, const Vector3& p, const Quaternion& q);

  std::unique_ptr<BulletWorld> bullet_;
  std::unique_ptr<ContactDispatcher> contacts_;
  std::vector<Rigidbody*> bodies_;    // parents before children once attachments are resolved
  std::vector<Collider*> colliders_;  // registration order
  std::vector<Joint*> joints_;
  Vector3 gravity_ = Physics::kDefaultGravity;
  uint32_t nextColliderId_ = 1;
  bool attachDirty_ = true;
  unsigned long long bodiesTakenIn_ = 0;
  // Grows with every change Bullet has to be brought up to; queries sync when it or the
  // transforms' change count moved since their last sync.
  unsigned long long revision_ = 0, queryRevision_ = 0, queryTransforms_ = 0;
  bool querySynced_ = false;
  // GameObject::SetVersion() when every collider's hearers were last checked.
  static constexpr unsigned long long kHearsUnchecked = ~0ull;
  unsigned long long hearsChecked_ = kHearsUnchecked;
  Engine* engine_ = nullptr;
  PhysicsWorld* previous_ = nullptr;
};
