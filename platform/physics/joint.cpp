/*
 * Turns a joint's anchor and axes into a frame shared by two bodies, then measures how far the own
 * body has turned from it. Awake stores that frame in the connected body's space, so the angles
 * mean nothing before it has run. Both kinds read their angles from RelativeRotation, while Make
 * gives the same limits to Bullet in radians.
 */
#include "platform/physics/joint.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"

Joint::Joint(Rigidbody* connected, const Vector3& anchor, const Vector3& axis,
             const Vector3& swingAxis)
    : connected_(connected), anchor_(anchor), axis_(axis), swingAxis_(swingAxis) {}
Joint::~Joint() = default;

Quaternion Joint::Basis() const {
  const Vector3 x = Vec3::Normalized(axis_);
  Vector3 y = Vec3::Normalized(swingAxis_ - x * Vec3::Dot(swingAxis_, x));
  // A swing axis parallel to the main axis leaves nothing after the projection, so y is crossed
  // from forward, or from up when x itself lies along forward. With both axes (0, 0, 1), y ends as
  // (-1, 0, 0).
  if (Vec3::SqrMagnitude(y) == 0.f) y = Vec3::Normalized(Vec3::Cross(x, Vec3::forward));
  if (Vec3::SqrMagnitude(y) == 0.f) y = Vec3::Normalized(Vec3::Cross(x, Vec3::up));
  const Vector3 z = Vec3::Cross(x, y);
  return Quat::Normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

void Joint::Awake() {
  const Transform* own = transform();
  const Vector3 worldAnchor = own->TransformPoint(anchor_);
  const Quaternion worldBasis = own->rotation() * Basis();
  toWorld_ = connected_.get() == nullptr;
  if (const Rigidbody* c = connected_.get()) {
    const Transform* ct = c->transform();
    connectedAnchor_ = ct->InverseTransformPoint(worldAnchor);
    // With the connected body's rotation taken out, both frame rotations agree at this moment, so
    // RelativeRotation starts as identity and the angles count from this pose.
    connectedBasis_ = Quat::Inverse(ct->rotation()) * worldBasis;
  } else {
    connectedAnchor_ = worldAnchor;
    connectedBasis_ = worldBasis;
  }
}

void Joint::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddJoint(this);
}

void Joint::OnDisable() {
  // Uses the stored world, since the current one may be another or null by now.
  if (world_) world_->RemoveJoint(this);
}

Quaternion Joint::OwnFrameRotation() const { return transform()->rotation() * Basis(); }

Quaternion Joint::ConnectedFrameRotation() const {
  const Rigidbody* c = connected_.get();
  return c ? c->transform()->rotation() * connectedBasis_ : connectedBasis_;
}

Quaternion Joint::RelativeRotation() const {
  return Quat::Inverse(ConnectedFrameRotation()) * OwnFrameRotation();
}

// --- the two kinds --------------------------------------------------------------------------

namespace {
float WrapDegrees(float deg) {
  while (deg > 180.f) deg -= 360.f;
  while (deg <= -180.f) deg += 360.f;
  return deg;
}
// The turn about X within q (swing-twist split), in degrees.
float TwistAboutX(const Quaternion& q) {
  // A turn t about X has x = sin(t/2) and w = cos(t/2). The negated quaternion is the same turn
  // but lands 360 away: for 30 degrees it gives -330, which wraps back to 30.
  return WrapDegrees(2.f * std::atan2(q.x, q.w) * Mathf::Rad2Deg);
}
constexpr float kRad = Mathf::Deg2Rad;
}  // namespace

float CharacterJoint::SwingAngle() const {
  return Vec3::Angle(RelativeRotation() * Vec3::right, Vec3::right);
}

float CharacterJoint::TwistAngle() const { return TwistAboutX(RelativeRotation()); }

bool CharacterJoint::WithinLimits(float tol) const {
  // The swing's direction is not considered, only its size against the larger limit.
  return SwingAngle() <= std::max(swing1Limit, swing2Limit) + tol &&
         std::abs(TwistAngle()) <= twistLimit + tol;
}

std::unique_ptr<btTypedConstraint> CharacterJoint::Make(btRigidBody& connected, btRigidBody& own,
                                                        const btTransform& connectedFrame,
                                                        const btTransform& ownFrame) const {
  auto c = std::make_unique<btConeTwistConstraint>(connected, own, connectedFrame, ownFrame);
  // Bullet's first swing span turns the axis towards Y (about Z), the second towards Z.
  c->setLimit(swing2Limit * kRad, swing1Limit * kRad, twistLimit * kRad, 1.f, 0.3f, 0.8f);
  return c;
}

float HingeJoint::Angle() const { return TwistAboutX(RelativeRotation()); }

bool HingeJoint::WithinLimits(float tol) const {
  const float a = Angle();
  const Quaternion q = RelativeRotation();
  const float offAxis = Vec3::Angle(q * Vec3::right, Vec3::right);  // a hinge only turns about X
  return a >= minLimit - tol && a <= maxLimit + tol && offAxis <= tol;
}

// Swapping the direction also swaps the ends: limits of 0 to 140 reach Bullet as -140 to 0.
std::unique_ptr<btTypedConstraint> HingeJoint::Make(btRigidBody& connected, btRigidBody& own,
                                                    const btTransform& connectedFrame,
                                                    const btTransform& ownFrame) const {
  // Bullet hinges about the frames' Z: turn X (our axis) onto it.
  const btTransform toZ(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
  auto c =
      std::make_unique<btHingeConstraint>(connected, own, connectedFrame * toZ, ownFrame * toZ);
  // Bullet measures the turn of the connected frame against ours: the other way round.
  c->setLimit(-maxLimit * kRad, -minLimit * kRad, 0.9f, 0.3f, 0.6f);
  return c;
}
