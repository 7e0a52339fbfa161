#include "platform/physics/contact_dispatcher.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"

namespace {
void AddBehaviours(const GameObject* go, std::vector<Behaviour*>& out) {
  for (const auto& c : go->components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.push_back(b);
}

bool Receives(const Behaviour* b) {
  return b && b->isActiveAndEnabled() && b->gameObject()->activeInHierarchy();
}

// The behaviours that hear about this collider's contacts: those on its object and on its
// body's object.
const std::vector<Behaviour*>& ReceiversOf(const Collider* c) {
  ColliderSlot& s = *SlotOf(c);
  const GameObject* own = c->gameObject();
  const GameObject* body = s.body ? s.body->gameObject() : nullptr;
  if (body == own) body = nullptr;
  if (s.recvObject != own || s.recvVersion != own->componentsVersion() ||
      s.recvBodyObject != body || (body && s.recvBodyVersion != body->componentsVersion())) {
    s.recvObject = own;
    s.recvVersion = own->componentsVersion();
    s.recvBodyObject = body;
    s.recvBodyVersion = body ? body->componentsVersion() : ~0u;
    s.receivers.clear();
    AddBehaviours(own, s.receivers);
    if (body) AddBehaviours(body, s.receivers);
  }
  return s.receivers;
}

bool HasReceivers(const Collider* c) { return !ReceiversOf(c).empty(); }

// A collider that is one whole Bullet object (not a child of a compound), else null.
Collider* WholeCollider(const btCollisionObject* o) {
  if (o->getUserIndex() == kColliderObject) return static_cast<Collider*>(o->getUserPointer());
  if (o->getUserIndex() != kBodyObject) return nullptr;
  const BodySlot& s = *SlotOf(static_cast<const Rigidbody*>(o->getUserPointer()));
  return s.solids.size() == 1 ? s.solids[0] : nullptr;
}
}  // namespace

void ContactDispatcher::Run(btCollisionWorld& world) {
  DropEnded();
  Collect(world);
  std::vector<Event>& events = events_;
  events.clear();
  size_t i = 0, j = 0;
  while (i < live_.size() || j < next_.size()) {
    if (j == next_.size() || (i < live_.size() && live_[i].key < next_[j].key)) {
      const Pair& p = live_[i++];
      events.push_back({Phase::Exit, -1, p, Ref<Collider>(p.a), Ref<Collider>(p.b)});
    } else if (i == live_.size() || next_[j].key < live_[i].key) {
      events.push_back({Phase::Enter, static_cast<long>(j++), {}, {}, {}});
    } else {
      next_[j].entered[0] = live_[i].entered[0];
      next_[j].entered[1] = live_[i++].entered[1];
      events.push_back({Phase::Stay, static_cast<long>(j++), {}, {}, {}});
    }
  }
  live_.swap(next_);
  ++dispatching_;
  for (const Event& e : events) {
    if (e.phase == Phase::Exit) {
      Deliver(e.phase, e.ended, -1, &e.a, &e.b);
    } else if (Valid(e.index)) {
      Deliver(e.phase, live_[static_cast<size_t>(e.index)], e.index, nullptr, nullptr);
    }
  }
  --dispatching_;
  DropEnded();
}

void ContactDispatcher::DropEnded() {
  live_.erase(std::remove_if(live_.begin(), live_.end(), [](const Pair& p) { return !p.alive; }),
              live_.end());
}

void ContactDispatcher::Collect(btCollisionWorld& world) {
  next_.clear();
  btDispatcher* d = world.getDispatcher();
  const int manifolds = d->getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* man = d->getManifoldByIndexInternal(m);
    const int points = man->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = man->getBody0();
    const btCollisionObject* o1 = man->getBody1();
    // Most manifolds join two whole colliders: nobody listening means nothing to track.
    Collider* w0 = WholeCollider(o0);
    Collider* w1 = WholeCollider(o1);
    const bool whole = w0 && w1;
    if (whole && !HasReceivers(w0) && !HasReceivers(w1)) continue;
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& pt = man->getContactPoint(k);
      Collider* c0 = w0 ? w0 : ColliderOfObject(o0, pt.m_index0);
      Collider* c1 = w1 ? w1 : ColliderOfObject(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool trigger = SlotOf(c0)->trigger || SlotOf(c1)->trigger;
      const float impulse = pt.getAppliedImpulse();
      const bool touching =
          trigger ? pt.getDistance() <= 0.f : (pt.getDistance() <= kContactOffset || impulse > 0.f);
      if (!touching || (!whole && !HasReceivers(c0) && !HasReceivers(c1))) continue;
      Vector3 point = 0.5f * (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB()));
      AddPoint(c0, c1, o0, o1, point, FromBt(pt.m_normalWorldOnB), trigger ? 0.f : impulse,
               trigger);
    }
  }
  std::sort(next_.begin(), next_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
  // Several manifolds (compound children) can report one pair: add them up.
  size_t out = 0;
  for (size_t k = 0; k < next_.size(); ++k) {
    if (out > 0 && next_[out - 1].key == next_[k].key) {
      next_[out - 1].impulse += next_[k].impulse;
    } else {
      next_[out++] = next_[k];
    }
  }
  next_.resize(out);
}

void ContactDispatcher::AddPoint(Collider* c0, Collider* c1, const btCollisionObject* o0,
                                 const btCollisionObject* o1, const Vector3& point,
                                 const Vector3& normalOn0, float impulse, bool trigger) {
  (void)o0;
  (void)o1;
  Vector3 normal = normalOn0;
  if (SlotOf(c0)->id > SlotOf(c1)->id) {
    std::swap(c0, c1);
    normal = -normal;
  }
  const uint64_t key = (static_cast<uint64_t>(SlotOf(c0)->id) << 32) | SlotOf(c1)->id;
  if (!next_.empty() && next_.back().key == key) {
    next_.back().impulse += normal * impulse;
    return;
  }
  auto velocityOf = [](const Collider* c) {
    const Rigidbody* rb = SlotOf(c)->body;
    return rb ? SlotOf(rb)->preStepVelocity : Vector3(0.f);
  };
  Pair p;
  p.key = key;
  p.a = c0;
  p.b = c1;
  p.trigger = trigger;
  p.impulse = normal * impulse;
  p.normal = normal;
  p.point = point;
  p.relativeVelocity = velocityOf(c1) - velocityOf(c0);
  next_.push_back(p);
}

bool ContactDispatcher::Valid(long index) const {
  return index < 0 ||
         (static_cast<size_t>(index) < live_.size() && live_[static_cast<size_t>(index)].alive);
}

namespace {
void Call(Behaviour* b, ContactPhase phase, bool trigger, Collider* other, const Collision& col) {
  if (trigger) {
    switch (phase) {
      case ContactPhase::Enter:
        b->OnTriggerEnter(other);
        break;
      case ContactPhase::Stay:
        b->OnTriggerStay(other);
        break;
      case ContactPhase::Exit:
        b->OnTriggerExit(other);
        break;
    }
  } else {
    switch (phase) {
      case ContactPhase::Enter:
        b->OnCollisionEnter(col);
        break;
      case ContactPhase::Stay:
        b->OnCollisionStay(col);
        break;
      case ContactPhase::Exit:
        b->OnCollisionExit(col);
        break;
    }
  }
}
}  // namespace

void ContactDispatcher::Deliver(Phase phase, const Pair& pairRef, long index,
                                const Ref<Collider>* refA, const Ref<Collider>* refB) {
  const Pair pair = pairRef;  // live_ may be marked while calls run; keep a copy
  // A live pair's colliders exist while it is valid (leaving the world marks it first); an
  // ended pair's colliders are watched through Refs.
  auto alive = [&] { return index >= 0 ? Valid(index) : (refA->get() && refB->get()); };
  for (int side = 0; side < 2; ++side) {
    if (!alive()) return;
    if (phase == Phase::Exit && !pair.entered[side]) continue;
    if (phase == Phase::Enter) live_[static_cast<size_t>(index)].entered[side] = true;
    Collider* self = side == 0 ? pair.a : pair.b;
    Collider* other = side == 0 ? pair.b : pair.a;
    if (SlotOf(self) && ReceiversOf(self).empty()) continue;  // nobody on this side
    const float sign = side == 0 ? 1.f : -1.f;
    Collision col;
    if (!pair.trigger) {
      col.collider = other;
      col.rigidbody = other->attachedRigidbody();
      col.gameObject = col.rigidbody ? col.rigidbody->gameObject() : other->gameObject();
      col.transform = col.gameObject->transform();
      col.impulse = sign * pair.impulse;
      col.normal = sign * pair.normal;
      col.relativeVelocity = sign * pair.relativeVelocity;
      col.point = pair.point;
    }
    // Fast path: the cached receivers, trusted while neither receiving object gains or loses a
    // component (a destroyed behaviour changes its object's version).
    Behaviour* called[8];
    size_t calledCount = 0;
    if (SlotOf(self)) {
      const std::vector<Behaviour*>& list = ReceiversOf(self);
      const ColliderSlot& s = *SlotOf(self);
      const GameObject* own = s.recvObject;
      const GameObject* body = s.recvBodyObject;
      const unsigned ownVersion = s.recvVersion, bodyVersion = s.recvBodyVersion;
      const size_t n = list.size();
      bool changed = false;
      for (size_t k = 0; k < n; ++k) {
        if (!alive()) return;
        if (own->componentsVersion() != ownVersion ||
            (body && body->componentsVersion() != bodyVersion)) {
          changed = true;
          break;
        }
        Behaviour* b = list[k];
        if (!Receives(b)) continue;
        if (calledCount < std::size(called)) called[calledCount++] = b;
        Call(b, phase, pair.trigger, other, col);
      }
      if (!changed) continue;
    }
    // Slow path: look the receivers up now and watch each through a Ref.
    if (!alive()) return;
    std::vector<Behaviour*> found;
    AddBehaviours(self->gameObject(), found);
    if (Rigidbody* body = self->attachedRigidbody();
        body && body->gameObject() != self->gameObject())
      AddBehaviours(body->gameObject(), found);
    std::vector<Ref<Behaviour>> receivers;
    for (Behaviour* b : found)
      if (std::find(called, called + calledCount, b) == called + calledCount)
        receivers.emplace_back(b);
    for (const Ref<Behaviour>& r : receivers) {
      if (!alive()) return;
      Behaviour* b = r.get();
      if (Receives(b)) Call(b, phase, pair.trigger, other, col);
    }
  }
}

void ContactDispatcher::EndContactsOf(Collider* c) {
  struct Ended {
    Pair pair;
    Ref<Collider> a, b;
  };
  std::vector<Ended> ended;
  for (Pair& p : live_) {
    if (p.alive && (p.a == c || p.b == c)) {
      if (p.entered[0] || p.entered[1])
        ended.push_back({p, Ref<Collider>(p.a), Ref<Collider>(p.b)});
      p.alive = false;
    }
  }
  if (dispatching_ == 0) DropEnded();
  for (const Ended& e : ended) Deliver(Phase::Exit, e.pair, -1, &e.a, &e.b);
}

void ContactDispatcher::Clear() {
  for (Pair& p : live_) p.alive = false;
  if (dispatching_ == 0) live_.clear();
}
