/*
 * Keeps a body's settings and passes them, with its forces and motion, to the Bullet body in
 * slot_. Settings live in fields, so they can be changed without a world. With a slot, light
 * settings are written to Bullet at once, while those that affect its shape, kind or collision
 * pairs go through Changed and wait for the world's next Prepare. Getters that depend on the
 * computed mass properties call Prepare first. Without a slot, velocities stay in fields, moves go
 * straight to the transform and forces are dropped.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>
#include <stdexcept>

#include "platform/engine/game_object.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddBody(this);
}

void Rigidbody::OnDisable() {
  // Leaves the world it joined, which need not be the current one if another world was created
  // since.
  if (world_) world_->RemoveBody(this);
}

void Rigidbody::Changed() {
  if (world_) world_->MarkBodyDirty(this);
}

// Gravity, axis locks: settings Bullet takes without a rebuild.
void Rigidbody::ApplyMotionSettings() {
  if (!slot_) return;
  btRigidBody* b = slot_->rb.get();
  // Bullet multiplies motion by these factors per axis, so 0 locks an axis and 1 leaves it free.
  auto keep = [&](unsigned flag) { return (constraints_ & flag) ? 0.f : 1.f; };
  b->setLinearFactor(
      btVector3(keep(kFreezePositionX), keep(kFreezePositionY), keep(kFreezePositionZ)));
  b->setAngularFactor(
      btVector3(keep(kFreezeRotationX), keep(kFreezeRotationY), keep(kFreezeRotationZ)));
  // The threshold is kinetic energy per unit of mass, v * v / 2, so the speed is sqrt(2 *
  // threshold): 0.05 gives about 0.32. The same number serves as the angular limit, in radians per
  // second.
  const float rest = std::sqrt(2.f * sleepThreshold_);
  b->setSleepingThresholds(rest, rest);
  if (useGravity_) {
    b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(ToBt(world_->gravity()));
  } else {
    // The flag keeps the world from giving the body its own gravity when the body is added; the
    // zero below clears what was set before.
    b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(btVector3(0, 0, 0));
  }
}

// --- settings ----------------------------------------------------------------------------

void Rigidbody::SetMass(float kg) {
  // Written as a negated test so that NaN is rejected too.
  if (!(kg > 0.f)) throw std::invalid_argument("a body's mass must be above zero");
  mass_ = kg;
  // A dirty body gets its mass at the next Prepare, and a kinematic one does not use it, so
  // storing the value is enough here.
  if (!slot_ || slot_->dirty || isKinematic_) return;
  // computedInertia is per kilogram: 0.4 on an axis with a mass of 5 gives 2. An override is used
  // as given and does not scale with the mass.
  Vector3 inertia = inertiaSet_ ? inertiaOverride_ : slot_->computedInertia * mass_;
  slot_->rb->setMassProps(mass_, ToBt(inertia));
  slot_->rb->updateInertiaTensor();
  ApplyMotionSettings();  // the gravity force scales with the mass
}

void Rigidbody::SetDrag(float d) {
  drag_ = std::max(0.f, d);
  if (slot_) slot_->dampingStep = -1.f;
}

void Rigidbody::SetAngularDrag(float d) {
  angularDrag_ = std::max(0.f, d);
  if (slot_) slot_->dampingStep = -1.f;
}

void Rigidbody::SetUseGravity(bool on) {
  useGravity_ = on;
  ApplyMotionSettings();
}

void Rigidbody::SetSleepThreshold(float energy) {
  sleepThreshold_ = std::max(0.f, energy);
  ApplyMotionSettings();
}

void Rigidbody::SetCollisionGroup(int group) {
  // Setting the same group again must not cost a rebuild.
  if (group == collisionGroup_) return;
  collisionGroup_ = group;
  Changed();  // its pairs are sorted again when it rejoins Bullet
}

void Rigidbody::SetIsKinematic(bool on) {
  if (on == isKinematic_) return;
  isKinematic_ = on;
  // The flag is already cleared here, and zero velocities do not wake a body, so this only wipes
  // the motion left from the kinematic phase.
  if (!on) {
    SetVelocity(Vec3::zero);
    SetAngularVelocity(Vec3::zero);
  }
  Changed();
}

void Rigidbody::SetConstraints(unsigned flags) {
  constraints_ = flags & kFreezeAll;
  ApplyMotionSettings();
}

void Rigidbody::SetFreezeRotation(bool on) {
  // Only the rotation bits change; position locks set earlier stay.
  SetConstraints(on ? (constraints_ | kFreezeRotation) : (constraints_ & ~kFreezeRotation));
}

// An override wins; without a world there is nothing to compute from, so the answer is zero.
// Otherwise Prepare runs first, as the computed centre depends on the current colliders.
Vector3 Rigidbody::centerOfMass() const {
  if (comSet_) return comOverride_;
  if (!world_) return Vec3::zero;
  world_->Prepare();
  return slot_->computedCom;
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
  comSet_ = true;
  comOverride_ = local;
  Changed();
}

void Rigidbody::ResetCenterOfMass() {
  if (!comSet_) return;
  comSet_ = false;
  Changed();
}

Vector3 Rigidbody::worldCenterOfMass() const {
  if (!world_) return transform()->TransformPoint(centerOfMass());
  world_->Prepare();
  return FromBt(slot_->rb->getCenterOfMassPosition());
}

Vector3 Rigidbody::inertiaTensor() const {
  if (inertiaSet_) return inertiaOverride_;
  if (!world_) return Vec3::zero;
  world_->Prepare();
  return slot_->computedInertia * mass_;
}

Quaternion Rigidbody::inertiaTensorRotation() const {
  if (!world_) return Quat::identity;
  world_->Prepare();
  return slot_->inertiaRotation;
}

void Rigidbody::SetInertiaTensor(const Vector3& principal) {
  if (!(principal.x > 0.f && principal.y > 0.f && principal.z > 0.f))
    throw std::invalid_argument("inertia tensor components must be above zero");
  inertiaSet_ = true;
  inertiaOverride_ = principal;
  // The mass is unchanged; SetMass is used because it sends mass and inertia to Bullet together,
  // without a rebuild.
  SetMass(mass_);  // applies the tensor in place
}

void Rigidbody::ResetInertiaTensor() {
  if (!inertiaSet_) return;
  inertiaSet_ = false;
  SetMass(mass_);
}

// --- state -------------------------------------------------------------------------------

Vector3 Rigidbody::velocity() const {
  return slot_ ? FromBt(slot_->rb->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
  if (!slot_) {
    velocity_ = v;
    return;
  }
  slot_->rb->setLinearVelocity(ToBt(v));
  // Bullet does not move a sleeping body, so a new velocity has to wake it. Zero does not, which
  // lets callers stop a sleeping body without disturbing it.
  if (!isKinematic_ && v != Vec3::zero) slot_->rb->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  return slot_ ? FromBt(slot_->rb->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  if (!slot_) {
    angularVelocity_ = w;
    return;
  }
  slot_->rb->setAngularVelocity(ToBt(w));
  if (!isKinematic_ && w != Vec3::zero) slot_->rb->activate(true);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
  // Bullet's linear velocity is that of the centre of mass, so the spin's share is measured from
  // there: a spin of (0, 0, 2) at an offset of (1, 0, 0) adds (0, 2, 0).
  return velocity() + Vec3::Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

Vector3 Rigidbody::position() const {
  if (!slot_ || !slot_->placed) return transform()->position();
  // Bullet places a body by its centre of mass; comInv leads back to the object's origin. With the
  // centre 1 above the origin and no rotation, a body at height 5 gives position 4.
  return FromBt((slot_->rb->getWorldTransform() * slot_->comInv).getOrigin());
}

Quaternion Rigidbody::rotation() const {
  if (!slot_ || !slot_->placed) return transform()->rotation();
  return FromBt((slot_->rb->getWorldTransform() * slot_->comInv).getRotation());
}

void Rigidbody::SetPosition(const Vector3& p) {
  // Teleport needs a full pose, so the half that is not being set is taken from the body, before
  // the transform changes.
  Quaternion q = rotation();
  transform()->SetPosition(p);
  if (slot_ && slot_->placed) world_->Teleport(this, transform()->position(), q);
}

void Rigidbody::SetRotation(const Quaternion& q) {
  Vector3 p = position();
  transform()->SetRotation(q);
  if (slot_ && slot_->placed) world_->Teleport(this, p, transform()->rotation());
}

void Rigidbody::MovePosition(const Vector3& p) {
  if (!slot_) {
    transform()->SetPosition(p);
    return;
  }
  // Only noted here and carried out in the physics step; a second call before then replaces the
  // first. Position and rotation have separate flags, so either can be pending alone.
  slot_->pendingPos = p;
  slot_->hasPendingPos = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
  if (!slot_) {
    transform()->SetRotation(q);
    return;
  }
  slot_->pendingRot = Quat::Normalize(q);
  slot_->hasPendingRot = true;
}

// --- forces ------------------------------------------------------------------------------

void Rigidbody::ApplyLinear(const Vector3& amount, ForceMode mode, const Vector3* worldPoint) {
  if (!slot_ || isKinematic_) return;
  if (slot_->dirty) world_->Prepare();  // the mass and centre must be current
  btRigidBody* b = slot_->rb.get();
  btVector3 a = ToBt(amount);
  // Bullet divides by the mass, so modes that ignore mass multiply by it first: a velocity change
  // of 3 on 2 kg becomes an impulse of 6.
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) a *= mass_;
  btVector3 rel =
      worldPoint ? ToBt(*worldPoint) - b->getCenterOfMassPosition() : btVector3(0, 0, 0);
  switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration:
      worldPoint ? b->applyForce(a, rel) : b->applyCentralForce(a);
      break;
    case ForceMode::Impulse:
      worldPoint ? b->applyImpulse(a, rel) : b->applyCentralImpulse(a);
      break;
    case ForceMode::VelocityChange:
      if (worldPoint) {
        b->applyImpulse(a, rel);
      } else {
        // Uses the unscaled amount, since no division by mass follows; the linear factor keeps
        // locked axes still.
        b->setLinearVelocity(b->getLinearVelocity() + ToBt(amount) * b->getLinearFactor());
      }
      break;
  }
  b->activate(true);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  ApplyLinear(force, mode, nullptr);
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) {
  AddForce(rotation() * localForce, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                                   ForceMode mode) {
  ApplyLinear(force, mode, &worldPoint);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (!slot_ || isKinematic_) return;
  if (slot_->dirty) world_->Prepare();
  btRigidBody* b = slot_->rb.get();
  btVector3 t = ToBt(torque);
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange)
    t = b->getInvInertiaTensorWorld().inverse() * t;  // inertia times the angular change
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
    b->applyTorque(t);
  } else {
    b->applyTorqueImpulse(t);
  }
  b->activate(true);
}

// Pushes at the centre of mass, so it adds no spin. Strength falls linearly to the radius: force
// 100, radius 10 and distance 4 give 60. A radius of zero or less means full strength at any
// distance.
void Rigidbody::AddExplosionForce(float force, const Vector3& centre, float radius,
                                  float upwardsModifier, ForceMode mode) {
  if (!slot_ || isKinematic_) return;
  Vector3 com = worldCenterOfMass();
  float distance = Vec3::Distance(com, centre);
  if (radius > 0.f && distance > radius) return;
  float strength = radius > 0.f ? force * (1.f - distance / radius) : force;
  // Lowering the origin tilts the push upwards; the falloff still uses the real centre.
  Vector3 from = centre - Vector3(0.f, upwardsModifier, 0.f);
  Vector3 dir = Vec3::Normalized(com - from);
  // A body exactly at the lowered origin has no direction of its own, so it goes straight up.
  if (dir == Vec3::zero) dir = Vec3::up;
  AddForce(dir * strength, mode);
}

void Rigidbody::Sleep() {
  if (!slot_ || isKinematic_) return;
  btRigidBody* b = slot_->rb.get();
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  // The forced call sets the state even where Bullet's plain setter would refuse, as on a body
  // with deactivation disabled.
  b->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (slot_ && !isKinematic_) slot_->rb->activate(true);
}

bool Rigidbody::IsSleeping() const {
  // Kinematic bodies and those without a slot count as awake.
  return slot_ && !isKinematic_ && slot_->rb->getActivationState() == ISLAND_SLEEPING;
}
