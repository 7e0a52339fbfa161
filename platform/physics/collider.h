// Colliders: the solid or trigger shapes of scene objects.
//
// A collider belongs to the nearest Rigidbody on its own object or its ancestors; all solid
// colliders of one Rigidbody form one compound body. A collider with no Rigidbody above it is
// static: it never moves by itself and two static colliders never meet. The collider takes part
// while it is enabled and its object is active; disabling it, deactivating or destroying its
// object ends its contacts at once with an exit call (see PhysicsWorld).
//
// Sizes are in the object's local space: the object's world scale stretches the shape (spheres
// and capsule radii take the largest of the relevant axes).
//
// The surface (friction, bounciness) is the collider's PhysicMaterial; a change applies to the
// contacts of the next physics step.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/component.h"
#include "platform/math/vecmath.h"
#include "platform/physics/physic_material.h"

class btCollisionShape;
class PhysicsWorld;
class Rigidbody;
struct ColliderSlot;

class Collider : public Component {
 public:
  ~Collider() override;

  // Centre of the shape in the object's local space.
  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& c);
  // A trigger reports overlaps (OnTrigger*) and never pushes anything.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool on);
  const PhysicMaterial& material() const { return material_; }
  // Friction below 0 is taken as 0, bounciness is kept within 0 to 1.
  void SetMaterial(const PhysicMaterial& m);

  // The body this collider belongs to, null for a static collider (or one not in a world).
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider();
  // Call after a size setter: the shape is rebuilt before the next physics step or query.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  friend ColliderSlot* SlotOf(const Collider* c);
  // A new shape for the given world scale of the object. The caller owns it.
  virtual std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale) const = 0;
  // Volume at that scale (shares out the body's mass among its colliders).
  virtual float Volume(const Vector3& scale) const = 0;
  // Gives a shape this collider made the size for a new world scale, where it is. False when
  // the shape is not of the kind MakeShape would make now.
  virtual bool ResizeShape(btCollisionShape& shape, const Vector3& scale) const = 0;

  Vector3 center_{0.f};
  bool isTrigger_ = false;
  PhysicMaterial material_;
  PhysicsWorld* world_ = nullptr;       // the world it is registered with, if any
  std::unique_ptr<ColliderSlot> slot_;  // the world's data for it while registered
};
