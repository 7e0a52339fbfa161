// Joints: Bullet constraints between the body on the joint's object and a connected body (or
// the world, when none is set). Put the joint on the child bone's object, with the parent
// bone's body as the connected body.
//
// The joint's frame: origin at `anchor` and its main axis along `axis`, with `swingAxis` (made
// square to it) as the second axis, all in the own object's space. The connected body's frame
// is the same frame in the connected object's space, taken from the pose when the joint awakes
// (so build a figure in its rest pose, then add its joints). The limits hold around that pose.
//
// Ownership: a joint belongs to its object and borrows both bodies. It takes part while it is
// enabled, its object is active and its own body is in the current PhysicsWorld; it is rebuilt
// by the world whenever either body is (a change of kind, mass or shape), and it does nothing
// while neither body is simulated. The connected body and the frame are fixed before the joint
// awakes: they are given when the joint is added (AddComponent<HingeJoint>(body, anchor,
// axis, swingAxis)) and never change. The limits are read whenever the constraint is built.
#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/math/vecmath.h"

class PhysicsWorld;
class Rigidbody;
class btRigidBody;
class btTypedConstraint;
class btTransform;
struct JointSlot;

class Joint : public Component {
 public:
  ~Joint() override;

  Rigidbody* connectedBody() const { return connected_.get(); }
  Vector3 anchor() const { return anchor_; }
  Vector3 axis() const { return axis_; }
  Vector3 swingAxis() const { return swingAxis_; }
  // The two bodies collide with each other (off by default).
  bool enableCollision = false;

  // The joint's frame in the world now, as the own body holds it and as the connected body does
  // (they part by the joint's error), and the turn of the first from the second.
  Quaternion OwnFrameRotation() const;
  Quaternion ConnectedFrameRotation() const;
  Quaternion RelativeRotation() const;
  // Whether the joint's angles lie inside its limits, give or take `toleranceDeg`.
  virtual bool WithinLimits(float toleranceDeg) const = 0;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  // `connected` is borrowed (null: the world); the rest in the own object's space.
  Joint(Rigidbody* connected, const Vector3& anchor, const Vector3& axis, const Vector3& swingAxis);
  // The constraint for the two Bullet bodies, with both frames in the bodies' Bullet frames
  // (whose main axis is X).
  virtual std::unique_ptr<btTypedConstraint> Make(btRigidBody& connected, btRigidBody& own,
                                                  const btTransform& connectedFrame,
                                                  const btTransform& ownFrame) const = 0;

 private:
  friend class PhysicsWorld;
  Quaternion Basis() const;  // X along axis, Y along the swing axis
  Ref<Rigidbody> connected_;
  Vector3 anchor_{0.f};
  Vector3 axis_{1, 0, 0};
  Vector3 swingAxis_{0, 1, 0};
  // The joint frame in the connected object's space (or the world's), taken at Awake.
  Vector3 connectedAnchor_{0.f};
  Quaternion connectedBasis_{1, 0, 0, 0};
  bool toWorld_ = true;  // no connected body at Awake: joined to the world
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<JointSlot> slot_;
};

// Shoulders, hips, neck and spine: the own body may twist about the axis between the twist
// limits and swing the axis away from the connected body's, up to swing1Limit towards the
// third axis (a turn about the swing axis) and swing2Limit towards the swing axis. Degrees.
class CharacterJoint final : public Joint {
 public:
  CharacterJoint(Rigidbody* connected, const Vector3& anchor, const Vector3& axis,
                 const Vector3& swingAxis)
      : Joint(connected, anchor, axis, swingAxis) {}
  std::string ClassName() const override { return "CharacterJoint"; }
  float twistLimit = 20.f;  // either way
  float swing1Limit = 45.f;
  float swing2Limit = 45.f;
  // The joint's swing (the main axis against the connected one's) and twist, in degrees.
  float SwingAngle() const;
  float TwistAngle() const;
  bool WithinLimits(float toleranceDeg) const override;

 protected:
  std::unique_ptr<btTypedConstraint> Make(btRigidBody& connected, btRigidBody& own,
                                          const btTransform& connectedFrame,
                                          const btTransform& ownFrame) const override;
};

// Elbows and knees: the own body turns about the axis only, between the limits (degrees; the
// right-hand turn about the axis is positive).
class HingeJoint final : public Joint {
 public:
  HingeJoint(Rigidbody* connected, const Vector3& anchor, const Vector3& axis,
             const Vector3& swingAxis)
      : Joint(connected, anchor, axis, swingAxis) {}
  std::string ClassName() const override { return "HingeJoint"; }
  float minLimit = 0.f;
  float maxLimit = 140.f;
  float Angle() const;  // degrees, in (-180, 180]
  bool WithinLimits(float toleranceDeg) const override;

 protected:
  std::unique_ptr<btTypedConstraint> Make(btRigidBody& connected, btRigidBody& own,
                                          const btTransform& connectedFrame,
                                          const btTransform& ownFrame) const override;
};
