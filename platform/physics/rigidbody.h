// A rigid body: makes its object (and the colliders on it and its children, as one compound
// body) move under forces, gravity and contacts.
//
// The body and the object's transform are one truth: after every physics step the body's pose
// is written to the transform, and a transform moved by code is taken by the body before the next
// step (a teleport: velocities stay). MovePosition/MoveRotation instead move the body during the
// next step; a kinematic body moved that way pushes dynamic bodies on its path.
//
// All calls may be made whether or not a PhysicsWorld is running; without one, velocities are
// stored, forces are ignored and the pose calls read and write the transform.
#pragma once

#include <algorithm>
#include <limits>
#include <memory>

#include "platform/engine/component.h"
#include "platform/math/vecmath.h"

class PhysicsWorld;
struct BodySlot;

enum class ForceMode {
  Force,          // newtons over the step: velocity += force * step / mass
  Acceleration,   // velocity += acceleration * step, whatever the mass
  Impulse,        // velocity += impulse / mass, at once
  VelocityChange  // velocity += change, at once
};

// How a body's contacts are found. Discrete: at its pose after each step. Continuous: a
// kinematic body's triggers are also swept along the path of each step (up to
// Physics::kMaxSweep), so that a trigger moved through a dynamic body within one step still
// meets it (a fast foot through a resting ball).
enum class CollisionDetectionMode { Discrete, Continuous };

// Flags of Rigidbody::constraints (world axes).
enum RigidbodyConstraints : unsigned {
  kConstraintsNone = 0,
  kFreezePositionX = 2,
  kFreezePositionY = 4,
  kFreezePositionZ = 8,
  kFreezeRotationX = 16,
  kFreezeRotationY = 32,
  kFreezeRotationZ = 64,
  kFreezePosition = 14,
  kFreezeRotation = 112,
  kFreezeAll = 126,
};

class Rigidbody final : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  // --- settings --------------------------------------------------------------------------
  float mass() const { return mass_; }
  void SetMass(float kg);  // > 0; anything else throws std::invalid_argument
  // Linear drag: velocity *= 1 - drag * step each step. Angular drag likewise.
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  // Spin limit (radians per second), applied after every step; unlimited by default.
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float w) { maxAngularVelocity_ = std::max(0.f, w); }
  // Mass-normalised kinetic energy below which the body may fall asleep (its speed and spin
  // below sqrt(2 * threshold) for a while); 0.005 by default.
  float sleepThreshold() const { return sleepThreshold_; }
  void SetSleepThreshold(float energy);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  // A kinematic body is moved only by code, pushes dynamic bodies and ignores forces. Turning
  // the flag off starts the body at rest.
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool on);
  CollisionDetectionMode collisionDetectionMode() const { return detection_; }
  void SetCollisionDetectionMode(CollisionDetectionMode m) { detection_ = m; }
  // Bodies of one non-zero group never touch each other (a ragdoll's bones); 0, the default,
  // is no group.
  int collisionGroup() const { return collisionGroup_; }
  void SetCollisionGroup(int group);
  unsigned constraints() const { return constraints_; }
  void SetConstraints(unsigned flags);
  bool freezeRotation() const { return (constraints_ & kFreezeRotation) == kFreezeRotation; }
  void SetFreezeRotation(bool on);

  // Centre of mass in the object's local space; computed from the colliders unless set.
  Vector3 centerOfMass() const;
  void SetCenterOfMass(const Vector3& local);
  void ResetCenterOfMass();  // back to the one computed from the colliders
  Vector3 worldCenterOfMass() const;
  // Principal moments of inertia (kg m^2), and the rotation of their axes in the object's space.
  Vector3 inertiaTensor() const;
  Quaternion inertiaTensorRotation() const;
  void SetInertiaTensor(const Vector3& principal);  // components > 0
  void ResetInertiaTensor();  // back to the one computed from the colliders and the mass

  // --- state -----------------------------------------------------------------------------
  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  Vector3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(const Vector3& w);
  // Velocity of the body at a world point (linear plus angular part).
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;

  // Pose of the object as the body holds it.
  Vector3 position() const;
  Quaternion rotation() const;
  // Teleports body and transform at once; velocities stay.
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& q);
  // Moves the body to p (or q) during the next physics step; see the header comment.
  void MovePosition(const Vector3& p);
  void MoveRotation(const Quaternion& q);

  // --- forces (ignored by kinematic bodies; wake a sleeping body) ---------------------------
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  // A force at a world point: also turns the body about its centre of mass.
  void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                          ForceMode mode = ForceMode::Force);
  // A push away from `centre` (lifted by `upwardsModifier` below the centre for its direction)
  // of `force` falling off linearly to zero at `radius` from the centre of mass; nothing beyond
  // the radius. A radius of 0 pushes with the full force at any distance.
  void AddExplosionForce(float force, const Vector3& centre, float radius,
                         float upwardsModifier = 0.f, ForceMode mode = ForceMode::Force);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend BodySlot* SlotOf(const Rigidbody* rb);
  void Changed();  // the compound must be rebuilt before the next step
  void ApplyMotionSettings();
  void ApplyLinear(const Vector3& amount, ForceMode mode, const Vector3* worldPoint);

  float mass_ = 1.f;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = std::numeric_limits<float>::infinity();
  bool useGravity_ = true;
  bool isKinematic_ = false;
  CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
  unsigned constraints_ = kConstraintsNone;
  int collisionGroup_ = 0;
  float sleepThreshold_ = 0.005f;
  bool comSet_ = false;
  Vector3 comOverride_{0.f};
  bool inertiaSet_ = false;
  Vector3 inertiaOverride_{1.f};
  Vector3 velocity_{0.f};  // held here while the body is not in a world
  Vector3 angularVelocity_{0.f};
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<BodySlot> slot_;
};
