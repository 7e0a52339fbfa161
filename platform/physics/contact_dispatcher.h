// The one place where trigger and collision calls are made.
//
// After each Bullet step, Run() reads the touching collider pairs, compares them with the pairs
// of the previous step and calls OnTriggerEnter/Stay/Exit or OnCollisionEnter/Stay/Exit on the
// active, enabled behaviours of the collider's object and, for a collider on a child of its body,
// of the body's object, for both colliders of each pair. Pairs are handled in a fixed order (by
// the colliders' registration order). The calls are collected first and made afterwards; before
// each call the pair and both colliders are checked again, so a call may destroy, deactivate or
// move objects and disable colliders.
//
// A collider leaving the world (disabled, its object deactivated or destroyed) ends its pairs at
// once through EndContactsOf: the exit calls are made from within that call, while both
// colliders still exist.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/object.h"
#include "platform/math/vecmath.h"

class btCollisionWorld;
class btCollisionObject;
class btManifoldPoint;
class btPersistentManifold;
class Behaviour;
class Collider;
class PhysicsWorld;

enum class ContactPhase { Enter, Stay, Exit };

class ContactDispatcher {
 public:
  ContactDispatcher();
  void Run(btCollisionWorld& world);
  // A trigger that passed through `other` on its way in this step (PhysicsWorld's sweeps): the
  // next Run counts the pair as touching. `normal` is on `other`, towards the trigger.
  void AddSwept(Collider* trigger, Collider* other, const Vector3& point, const Vector3& normal);
  void EndContactsOf(Collider* c);
  void Clear();
  size_t pairCount() const { return live_.size(); }

 private:
  using Phase = ContactPhase;
  struct Pair {
    uint64_t key = 0;  // ids of a and b; a has the smaller id
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
    bool alive = true;
    // Per side: its enter calls have begun; only then does that side get an exit.
    bool entered[2] = {false, false};
    Vector3 impulse{0.f};  // applied to a's body
    Vector3 normal{0.f};   // pushes a away from b
    Vector3 point{0.f};
    Vector3 relativeVelocity{0.f};  // b's velocity minus a's, before the step
  };

  // A pair that has ended. It is no longer in live_, so nothing marks it when a call destroys
  // one of its colliders: it watches them through Refs taken before any call.
  struct Ended {
    Pair pair;
    Ref<Collider> a, b;
  };
  // One call of one pair: `index` is in live_, or in ended_ for an exit.
  struct Event {
    Phase phase;
    size_t index;
  };

  struct Swept {
    Collider* trigger;
    Collider* other;
    Vector3 point, normal;
  };

  void Collect(btCollisionWorld& world);
  void CollectSwept();
  void CollectManifold(const btPersistentManifold& man);
  // A manifold between two whole colliders: one pair.
  void CollectWhole(const btPersistentManifold& man, Collider* c0, Collider* c1);
  // Adds a touching point to the last pair if it is the same, else starts a new pair.
  Pair& AddPoint(Collider* c0, Collider* c1, const btManifoldPoint& pt, bool trigger);
  // The same with the point's parts: `normal` pushes c0 away from c1.
  Pair& AddPoint(Collider* c0, Collider* c1, const Vector3& point, Vector3 normal, float impulse,
                 bool trigger);
  void SortNext();  // sorts next_ by key and adds up the pairs reported more than once
  void PlanEvents();
  // Calls one phase of one pair on both sides. `index` is the pair's place in live_, or -1
  // for a pair that has already ended, whose colliders `a` and `b` then watch.
  void Deliver(Phase phase, const Pair& pair, long index, const Ref<Collider>* a,
               const Ref<Collider>* b);
  // The calls of one side; false once the pair is gone.
  bool DeliverSide(Phase phase, const Pair& pair, int side, long index, const Ref<Collider>* a,
                   const Ref<Collider>* b);
  bool Alive(long index, const Ref<Collider>* a, const Ref<Collider>* b) const;
  bool Valid(long index) const;
  void DropEnded();  // removes pairs marked as ended

  std::vector<Event> events_;
  std::vector<Ended> ended_;  // the exits of this step
  std::vector<Pair> live_;    // touching after the last step, sorted by key
  std::vector<Pair> next_;
  std::vector<Swept> swept_;                          // since the last Run
  std::vector<std::pair<uint64_t, uint32_t>> order_;  // scratch of SortNext: key, place in next_
  std::vector<Pair> sorted_;                          // scratch of SortNext
  int dispatching_ = 0;
};
