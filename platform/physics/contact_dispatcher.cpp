#include "platform/physics/contact_dispatcher.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/type_cast.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"

namespace {
void AddBehaviours(const GameObject* go, std::vector<Behaviour*>& out) {
  for (const auto& c : go->components())
    if (auto* b = CastTo<Behaviour>(c.get())) out.push_back(b);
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

bool HearsTriggers(const Collider* c) {
  for (const Behaviour* b : ReceiversOf(c))
    if (b->hearsTriggers()) return true;
  return false;
}

void ContactDispatcher::Run(btCollisionWorld& world) {
  DropEnded();
  Collect(world);
  PlanEvents();
  live_.swap(next_);
  ++dispatching_;
  for (const Event& e : events_) {
    if (e.phase == Phase::Exit) {
      const Ended& x = ended_[e.index];
      Deliver(e.phase, x.pair, -1, &x.a, &x.b);
    } else if (Valid(static_cast<long>(e.index))) {
      Deliver(e.phase, live_[e.index], static_cast<long>(e.index), nullptr, nullptr);
    }
  }
  --dispatching_;
  DropEnded();
}

// Room for more pairs than a game scene ever has touching, so that a step with more contacts
// than any before it still allocates nothing.
ContactDispatcher::ContactDispatcher() {
  constexpr size_t kPairs = 512;
  events_.reserve(2 * kPairs);
  ended_.reserve(kPairs);
  live_.reserve(kPairs);
  next_.reserve(kPairs);
  order_.reserve(kPairs);
  sorted_.reserve(kPairs);
  swept_.reserve(kPairs / 4);
}

// Compares the pairs of the last step (live_) with those of this one (next_), both sorted by
// key, into one list of calls in key order.
void ContactDispatcher::PlanEvents() {
  events_.clear();
  ended_.clear();
  size_t i = 0, j = 0;
  while (i < live_.size() || j < next_.size()) {
    if (j == next_.size() || (i < live_.size() && live_[i].key < next_[j].key)) {
      const Pair& p = live_[i++];
      events_.push_back({Phase::Exit, ended_.size()});
      ended_.push_back({p, Ref<Collider>(p.a), Ref<Collider>(p.b)});
    } else if (i == live_.size() || next_[j].key < live_[i].key) {
      events_.push_back({Phase::Enter, j++});
    } else {
      next_[j].entered[0] = live_[i].entered[0];
      next_[j].entered[1] = live_[i++].entered[1];
      events_.push_back({Phase::Stay, j++});
    }
  }
}

void ContactDispatcher::DropEnded() {
  live_.erase(std::remove_if(live_.begin(), live_.end(), [](const Pair& p) { return !p.alive; }),
              live_.end());
}

void ContactDispatcher::Collect(btCollisionWorld& world) {
  next_.clear();
  btDispatcher* d = world.getDispatcher();
  const int manifolds = d->getNumManifolds();
  for (int m = 0; m < manifolds; ++m) CollectManifold(*d->getManifoldByIndexInternal(m));
  CollectSwept();
  SortNext();
}

void ContactDispatcher::AddSwept(Collider* trigger, Collider* other, const Vector3& point,
                                 const Vector3& normal) {
  if (trigger != other) swept_.push_back({trigger, other, point, normal});
}

// Pairs met on the way only; SortNext joins those that also touch at the end of the step.
void ContactDispatcher::CollectSwept() {
  for (const Swept& w : swept_)
    if (HasReceivers(w.trigger) || HasReceivers(w.other))
      AddPoint(w.trigger, w.other, w.point, w.normal, 0.f, true);
  swept_.clear();
}

namespace {
// Triggers push nothing: their pairs carry no impulse.
float ImpulseOf(const btManifoldPoint& pt, bool trigger) {
  return trigger ? 0.f : pt.getAppliedImpulse();
}

bool Touching(const btManifoldPoint& pt, bool trigger) {
  return trigger ? pt.getDistance() <= 0.f
                 : (pt.getDistance() <= kContactOffset || pt.getAppliedImpulse() > 0.f);
}
}  // namespace

void ContactDispatcher::CollectManifold(const btPersistentManifold& man) {
  const int points = man.getNumContacts();
  if (points == 0) return;
  const btCollisionObject* o0 = man.getBody0();
  const btCollisionObject* o1 = man.getBody1();
  // Most manifolds join two whole colliders: nobody listening means nothing to track, else
  // the manifold is one pair.
  Collider* w0 = WholeCollider(o0);
  Collider* w1 = WholeCollider(o1);
  if (w0 && w1) {
    if (w0 != w1 && (HasReceivers(w0) || HasReceivers(w1))) CollectWhole(man, w0, w1);
    return;
  }
  for (int k = 0; k < points; ++k) {
    const btManifoldPoint& pt = man.getContactPoint(k);
    Collider* c0 = w0 ? w0 : ColliderOfObject(o0, pt.m_index0);
    Collider* c1 = w1 ? w1 : ColliderOfObject(o1, pt.m_index1);
    if (!c0 || !c1 || c0 == c1) continue;
    const bool trigger = SlotOf(c0)->trigger || SlotOf(c1)->trigger;
    if (!Touching(pt, trigger) || (!HasReceivers(c0) && !HasReceivers(c1))) continue;
    AddPoint(c0, c1, pt, trigger);
  }
}

void ContactDispatcher::CollectWhole(const btPersistentManifold& man, Collider* c0, Collider* c1) {
  const bool trigger = SlotOf(c0)->trigger || SlotOf(c1)->trigger;
  const int points = man.getNumContacts();
  int k = 0;
  while (k < points && !Touching(man.getContactPoint(k), trigger)) ++k;
  if (k == points) return;
  Pair& p = AddPoint(c0, c1, man.getContactPoint(k), trigger);
  const float sign = p.a == c0 ? 1.f : -1.f;
  for (++k; k < points; ++k) {
    const btManifoldPoint& pt = man.getContactPoint(k);
    if (Touching(pt, trigger))
      p.impulse += sign * FromBt(pt.m_normalWorldOnB) * ImpulseOf(pt, trigger);
  }
}

ContactDispatcher::Pair& ContactDispatcher::AddPoint(Collider* c0, Collider* c1,
                                                     const btManifoldPoint& pt, bool trigger) {
  const Vector3 point =
      0.5f * (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB()));
  return AddPoint(c0, c1, point, FromBt(pt.m_normalWorldOnB), ImpulseOf(pt, trigger), trigger);
}

ContactDispatcher::Pair& ContactDispatcher::AddPoint(Collider* c0, Collider* c1,
                                                     const Vector3& point, Vector3 normal,
                                                     float impulse, bool trigger) {
  uint32_t id0 = SlotOf(c0)->id, id1 = SlotOf(c1)->id;
  if (id0 > id1) {
    std::swap(c0, c1);
    std::swap(id0, id1);
    normal = -normal;
  }
  const uint64_t key = (static_cast<uint64_t>(id0) << 32) | id1;
  if (!next_.empty() && next_.back().key == key) {
    next_.back().impulse += normal * impulse;
    return next_.back();
  }
  auto velocityOf = [](const Collider* c) {
    const Rigidbody* rb = SlotOf(c)->body;
    return rb ? SlotOf(rb)->preStepVelocity : Vector3(0.f);
  };
  // The first point of a pair gives its normal and point.
  Pair& p = next_.emplace_back();
  p.key = key;
  p.a = c0;
  p.b = c1;
  p.trigger = trigger;
  p.impulse = normal * impulse;
  p.normal = normal;
  p.point = point;
  p.relativeVelocity = velocityOf(c1) - velocityOf(c0);
  return p;
}

void ContactDispatcher::SortNext() {
  // Sorting keys with places moves less than sorting whole pairs.
  order_.clear();
  for (size_t k = 0; k < next_.size(); ++k)
    order_.emplace_back(next_[k].key, static_cast<uint32_t>(k));
  std::sort(order_.begin(), order_.end());
  // Several manifolds (compound children) can report one pair: add them up.
  sorted_.clear();
  for (const auto& [key, place] : order_) {
    const Pair& p = next_[place];
    if (!sorted_.empty() && sorted_.back().key == key) {
      sorted_.back().impulse += p.impulse;
    } else {
      sorted_.push_back(p);
    }
  }
  next_.swap(sorted_);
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

bool ContactDispatcher::Alive(long index, const Ref<Collider>* a, const Ref<Collider>* b) const {
  return index >= 0 ? Valid(index) : (a->get() && b->get());
}

// `pair` stays in place while the calls run: live_ is only marked then (DropEnded waits for
// the end of the dispatch), and an ended pair is held by its caller.
void ContactDispatcher::Deliver(Phase phase, const Pair& pair, long index, const Ref<Collider>* a,
                                const Ref<Collider>* b) {
  // Exits look at `entered` as it was when the pair ended; enters mark it as they begin.
  const bool entered[2] = {pair.entered[0], pair.entered[1]};
  for (int side = 0; side < 2; ++side) {
    if (!Alive(index, a, b)) return;
    if (phase == Phase::Exit && !entered[side]) continue;
    if (phase == Phase::Enter) live_[static_cast<size_t>(index)].entered[side] = true;
    if (!DeliverSide(phase, pair, side, index, a, b)) return;
  }
}

namespace {
// What one side of a solid pair is told about the other.
Collision CollisionFor(Collider* other, float sign, const Vector3& impulse, const Vector3& normal,
                       const Vector3& relativeVelocity, const Vector3& point) {
  Collision col;
  col.collider = other;
  col.rigidbody = other->attachedRigidbody();
  col.gameObject = col.rigidbody ? col.rigidbody->gameObject() : other->gameObject();
  col.transform = col.gameObject->transform();
  col.impulse = sign * impulse;
  col.normal = sign * normal;
  col.relativeVelocity = sign * relativeVelocity;
  col.point = point;
  return col;
}
}  // namespace

bool ContactDispatcher::DeliverSide(Phase phase, const Pair& pair, int side, long index,
                                    const Ref<Collider>* a, const Ref<Collider>* b) {
  Collider* self = side == 0 ? pair.a : pair.b;
  Collider* other = side == 0 ? pair.b : pair.a;
  if (SlotOf(self) && ReceiversOf(self).empty()) return true;  // nobody on this side
  Collision col;
  if (!pair.trigger) {
    col = CollisionFor(other, side == 0 ? 1.f : -1.f, pair.impulse, pair.normal,
                       pair.relativeVelocity, pair.point);
  }
  // Fast path: the cached receivers, trusted while neither receiving object gains or loses a
  // component (a destroyed behaviour changes its object's version). They are fetched again:
  // attachedRigidbody() above may have moved the collider to another body.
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
      if (!Alive(index, a, b)) return false;
      if (own->componentsVersion() != ownVersion ||
          (body && body->componentsVersion() != bodyVersion)) {
        changed = true;
        break;
      }
      Behaviour* r = list[k];
      if (!Receives(r)) continue;
      if (calledCount < std::size(called)) called[calledCount++] = r;
      Call(r, phase, pair.trigger, other, col);
    }
    if (!changed) return true;
  }
  // Slow path: look the receivers up now and watch each through a Ref.
  if (!Alive(index, a, b)) return false;
  std::vector<Behaviour*> found;
  AddBehaviours(self->gameObject(), found);
  if (Rigidbody* body = self->attachedRigidbody(); body && body->gameObject() != self->gameObject())
    AddBehaviours(body->gameObject(), found);
  std::vector<Ref<Behaviour>> receivers;
  for (Behaviour* r : found)
    if (std::find(called, called + calledCount, r) == called + calledCount)
      receivers.emplace_back(r);
  for (const Ref<Behaviour>& ref : receivers) {
    if (!Alive(index, a, b)) return false;
    Behaviour* r = ref.get();
    if (Receives(r)) Call(r, phase, pair.trigger, other, col);
  }
  return true;
}

void ContactDispatcher::EndContactsOf(Collider* c) {
  std::vector<Ended> ended;
  for (Pair& p : live_) {
    if (p.alive && (p.a == c || p.b == c)) {
      if (p.entered[0] || p.entered[1])
        ended.push_back({p, Ref<Collider>(p.a), Ref<Collider>(p.b)});
      p.alive = false;
    }
  }
  swept_.erase(std::remove_if(swept_.begin(), swept_.end(),
                              [c](const Swept& w) { return w.trigger == c || w.other == c; }),
               swept_.end());
  if (dispatching_ == 0) DropEnded();
  for (const Ended& e : ended) Deliver(Phase::Exit, e.pair, -1, &e.a, &e.b);
}

void ContactDispatcher::Clear() {
  swept_.clear();
  for (Pair& p : live_) p.alive = false;
  if (dispatching_ == 0) live_.clear();
}
