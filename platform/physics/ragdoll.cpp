/*
 * Turns a list of bones into a chain of jointed bodies and switches them between following the
 * animation and driving the bones. Build fills parts_ in list order, and the later calls walk that
 * list, testing each reference before use because the components belong to the bone objects and
 * may be gone. Poses are saved and restored as local transforms.
 */
#include "platform/physics/ragdoll.h"

#include <stdexcept>

#include "platform/engine/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"

namespace {
Collider* AddShape(GameObject& go, const RagdollBone& b) {
  if (b.shape == RagdollBone::Shape::Box) {
    auto* box = go.AddComponent<BoxCollider>();
    box->SetCenter(b.center);
    box->SetSize(b.size);
    return box;
  }
  auto* capsule = go.AddComponent<CapsuleCollider>();
  capsule->SetCenter(b.center);
  capsule->SetRadius(b.radius);
  capsule->SetHeight(b.height);
  capsule->SetDirection(b.direction);
  return capsule;
}

// Only the limits of the chosen joint kind are read; the other kind's fields in the bone are
// ignored.
Joint* AddJoint(GameObject& go, const RagdollBone& b, Rigidbody* parent) {
  Joint* j = nullptr;
  if (b.joint == RagdollBone::JointKind::Hinge) {
    auto* h = go.AddComponent<HingeJoint>(parent, Vec3::zero, b.axis, b.swingAxis);
    h->minLimit = b.minAngle;
    h->maxLimit = b.maxAngle;
    j = h;
  } else {
    auto* c = go.AddComponent<CharacterJoint>(parent, Vec3::zero, b.axis, b.swingAxis);
    c->twistLimit = b.twist;
    c->swing1Limit = b.swing1;
    c->swing2Limit = b.swing2;
    j = c;
  }
  return j;
}
}  // namespace

Ragdoll* Ragdoll::Build(GameObject& figure, const std::vector<RagdollBone>& bones,
                        bool selfCollision) {
  static int lastGroup = 0;
  // The whole list is checked before anything is added, so a throw leaves the figure unchanged.
  // Bone 0 needs a negative parent; bone 2 may hang from 0 or 1, but not from 2 or -1.
  for (size_t i = 0; i < bones.size(); ++i) {
    if (!bones[i].bone || !bones[i].bone->IsChildOf(figure.transform()))
      throw std::invalid_argument("ragdoll: every bone must lie under the figure");
    if (bones[i].parent >= static_cast<int>(i) || (i > 0 && bones[i].parent < 0))
      throw std::invalid_argument("ragdoll: a bone's parent must come before it");
  }
  auto* ragdoll = figure.AddComponent<Ragdoll>();
  // Each build without self collision takes a fresh number, so two such ragdolls never share a
  // group; group 0 is used when the bones may collide.
  const int group = selfCollision ? 0 : ++lastGroup;
  std::vector<Rigidbody*> made;
  for (const RagdollBone& b : bones) {
    GameObject& go = *b.bone->gameObject();
    auto* rb = go.AddComponent<Rigidbody>();
    rb->SetMass(b.mass);
    rb->SetIsKinematic(true);
    // Enough damping that limbs lying on the ground stop rolling and settle.
    rb->SetDrag(0.2f);
    rb->SetAngularDrag(3.f);
    rb->SetCollisionGroup(group);
    // Joints and contacts leave a lying ragdoll creeping by a centimetre a second: asleep.
    rb->SetSleepThreshold(0.05f);
    Part p;
    p.bone = b.bone;
    p.body = rb;
    p.collider = AddShape(go, b);
    // Pushed before the joint is made, so that made has the same indices as bones and a parent
    // index finds its body directly.
    made.push_back(rb);
    if (b.parent >= 0) p.joint = AddJoint(go, b, made[static_cast<size_t>(b.parent)]);
    ragdoll->parts_.push_back(p);
  }
  // Must follow the loop, since SavePose only covers the bones already in parts_.
  ragdoll->SavePose();
  return ragdoll;
}

std::vector<Rigidbody*> Ragdoll::bodies() const {
  std::vector<Rigidbody*> out;
  for (const Part& p : parts_) out.push_back(p.body.get());
  return out;
}

// Bones without a joint are left out, so indices do not match bodies(): in an intact ragdoll,
// joints()[0] belongs to bone 1.
std::vector<Joint*> Ragdoll::joints() const {
  std::vector<Joint*> out;
  for (const Part& p : parts_)
    if (Joint* j = p.joint.get()) out.push_back(j);
  return out;
}

void Ragdoll::SetSimulated(bool on) {
  simulated_ = on;
  for (const Part& p : parts_) {
    Rigidbody* rb = p.body.get();
    if (!rb) continue;
    // Leaving kinematic clears the velocities, but a repeated call with the same value returns
    // early there and keeps the motion.
    rb->SetIsKinematic(!on);
    rb->SetUseGravity(on);
  }
}

void Ragdoll::SetCollidersEnabled(bool on) {
  for (const Part& p : parts_)
    if (Collider* c = p.collider.get()) c->SetEnabled(on);
}

void Ragdoll::SavePose() {
  for (Part& p : parts_) {
    if (Transform* t = p.bone.get()) {
      p.localPosition = t->localPosition();
      p.localRotation = t->localRotation();
    }
  }
}

void Ragdoll::RestorePose() {
  for (const Part& p : parts_) {
    Transform* t = p.bone.get();
    if (!t) continue;
    t->SetLocalPosition(p.localPosition);
    t->SetLocalRotation(p.localRotation);
    if (Rigidbody* rb = p.body.get()) {
      // Without this a simulated body would carry its old motion on from the restored pose.
      rb->SetVelocity(Vec3::zero);
      rb->SetAngularVelocity(Vec3::zero);
    }
  }
}
