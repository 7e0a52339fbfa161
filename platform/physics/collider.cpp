/*
 * Holds the settings common to colliders and tells the world a collider is registered with what to
 * redo; without a world, changes are just stored.
 */
#include "platform/physics/collider.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/physics/contact_dispatcher.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/physics_world.h"

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::SetCenter(const Vector3& c) {
  if (c == center_) return;
  center_ = c;
  ShapeChanged();
}

void Collider::SetIsTrigger(bool on) {
  if (on == isTrigger_) return;
  // The pairs change their kind: the old contacts end here, the new ones begin after a step.
  if (world_) world_->contacts_->EndContactsOf(this);
  // Set after the exit calls, whose handlers still see the old kind. They may also disable the
  // collider, so world_ is tested again.
  isTrigger_ = on;
  if (world_) {
    world_->MarkColliderDirty(this);
    world_->MarkAttachmentsDirty();
  }
}

void Collider::SetMaterial(const PhysicMaterial& m) {
  material_ = m;
  material_.friction = std::max(0.f, m.friction);
  material_.bounciness = std::clamp(m.bounciness, 0.f, 1.f);
}

void Collider::ShapeChanged() {
  if (world_) world_->MarkColliderDirty(this);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (world_) {
    // Attachment changes only set a mark, so the slot's body is current only after this.
    world_->ResolveAttachmentsIfDirty();
    return slot_->body;
  }
  for (const Transform* t = transform(); t; t = t->parent())
    for (const auto& comp : t->gameObject()->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->isActiveAndEnabled())
        return rb;
  return nullptr;
}

void Collider::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddCollider(this);
}

void Collider::OnDisable() {
  // Uses the world it was registered with, which need not be the current one.
  if (world_) world_->RemoveCollider(this);
}
