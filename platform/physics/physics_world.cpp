#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/game_object.h"
#include "platform/engine/type_cast.h"
#include "platform/physics/bullet_blocks.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_dispatcher.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"

namespace {
PhysicsWorld* g_current = nullptr;

// Longest ray handed to Bullet; longer ones are cut here.
constexpr float kMaxRayLength = 1e5f;

// Signature of a transform's ancestor chain (reparenting changes it) and its depth.
uint64_t ChainOf(const Transform* t, int* depth = nullptr) {
  uint64_t h = 1469598103934665603ull;
  int d = -1;
  for (; t; t = t->parent(), ++d) h = (h ^ reinterpret_cast<uintptr_t>(t)) * 1099511628211ull;
  if (depth) *depth = d;
  return h;
}

// Chain signature and world scale in one walk up.
uint64_t ChainAndScale(const Transform* t, Vector3& scale) {
  uint64_t h = 1469598103934665603ull;
  scale = Vector3(1.f);
  for (; t; t = t->parent()) {
    h = (h ^ reinterpret_cast<uintptr_t>(t)) * 1099511628211ull;
    scale *= t->localScale();
  }
  return h;
}

bool Same(const btTransform& a, const btTransform& b) {
  return a.getOrigin() == b.getOrigin() && a.getRotation() == b.getRotation();
}

// Bit for bit: whatever Bullet works out from one gives the same from the other.
bool Identical(const btTransform& a, const btTransform& b) {
  return std::memcmp(&a, &b, sizeof(btTransform)) == 0;
}
bool Identical(const btVector3& a, const btVector3& b) {
  return std::memcmp(&a, &b, sizeof(btVector3)) == 0;
}

// What the broadphase's setAabb does when given the box a proxy already has while its leaf in
// the dynamic tree holds that box: it counts the call and moves the proxy to the current stage,
// so that the proxy is not moved to the fixed tree at the end of the step. Anything else goes
// through setAabb.
void KeepBox(btDbvtBroadphase& bp, btBroadphaseProxy* handle, btDispatcher* dispatcher) {
  auto* p = static_cast<btDbvtProxy*>(handle);
  if (p->stage == btDbvtBroadphase::STAGECOUNT ||
      !p->leaf->volume.Contain(btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax))) {
    const btVector3 lo = p->m_aabbMin, hi = p->m_aabbMax;
    bp.setAabb(p, lo, hi, dispatcher);
    return;
  }
  ++bp.m_updates_call;
  btDbvtProxy*& from = bp.m_stageRoots[p->stage];
  if (p->links[0]) {
    p->links[0]->links[1] = p->links[1];
  } else {
    from = p->links[1];
  }
  if (p->links[1]) p->links[1]->links[0] = p->links[0];
  btDbvtProxy*& to = bp.m_stageRoots[bp.m_stageCurrent];
  p->stage = bp.m_stageCurrent;
  p->links[0] = nullptr;
  p->links[1] = to;
  if (to) to->links[0] = p;
  to = p;
}

// Damping per Bullet's rule (v *= (1 - d)^dt) that gives v *= 1 - drag * dt per step.
float DampingFor(float drag, float dt) {
  if (drag <= 0.f) return 0.f;
  float keep = std::max(0.f, 1.f - drag * dt);
  return 1.f - std::pow(keep, 1.f / dt);
}
}  // namespace

BodySlot::BodySlot() : com(btTransform::getIdentity()), comInv(btTransform::getIdentity()) {
  btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, &empty);
  rb = std::make_unique<btRigidBody>(info);
}
BodySlot::~BodySlot() = default;

JointSlot::JointSlot() = default;
JointSlot::~JointSlot() = default;

ColliderSlot::ColliderSlot() : rel(btTransform::getIdentity()) {}
ColliderSlot::~ColliderSlot() = default;

namespace {
// The surface of one side of a contact point; the default one for a shape no collider owns.
const PhysicMaterial& MaterialOf(const btCollisionObjectWrapper* w, int index) {
  static const PhysicMaterial kPlain;
  const Collider* c = ColliderOfObject(w->getCollisionObject(), index);
  return c ? c->material() : kPlain;
}

// Bullet asks this for every contact point it adds or refreshes on an object flagged
// CF_CUSTOM_MATERIAL_CALLBACK (all of ours): the two colliders' materials give the point's
// friction and restitution. `index` is the child of a compound body.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                      const btCollisionObjectWrapper* w1, int, int index1) {
  const PhysicMaterial& a = MaterialOf(w0, index0);
  const PhysicMaterial& b = MaterialOf(w1, index1);
  cp.m_combinedFriction = PhysicMaterial::CombinedFriction(a, b);
  cp.m_combinedRestitution = PhysicMaterial::CombinedBounciness(a, b);
  return true;
}
}  // namespace

ReservedSolver::ReservedSolver() {
  constexpr int kBodies = 256, kContacts = 512, kJointRows = 512, kObjects = 4096;
  m_tmpSolverBodyPool.reserve(kBodies);
  m_tmpSolverContactConstraintPool.reserve(kContacts);
  m_tmpSolverContactFrictionConstraintPool.reserve(2 * kContacts);
  m_tmpSolverNonContactConstraintPool.reserve(kJointRows);
  m_orderTmpConstraintPool.reserve(kContacts);
  m_orderFrictionConstraintPool.reserve(2 * kContacts);
  m_orderNonContactConstraintPool.reserve(kJointRows);
  m_tmpConstraintSizesPool.reserve(kJointRows);
  m_kinematicBodyUniqueIdToSolverBodyTable.reserve(kObjects);  // by the world's object index
}

// Bullet's rule: the box of every active object (static and sleeping ones keep theirs). A
// kinematic body or a collider object of ours whose pose stands since its last box gives the
// broadphase that box again, as it is, without working it out from the shape: the broadphase
// sees the same calls as ever, and what it does with them stays the same.
void StepWorld::updateAabbs() {
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (!o->isActive()) continue;
    btTransform* pose = nullptr;
    bool* boxed = nullptr;
    if (o->getUserIndex() == kColliderObject) {
      ColliderSlot& s = *SlotOf(static_cast<const Collider*>(o->getUserPointer()));
      pose = &s.boxPose;
      boxed = &s.boxed;
    } else if (o->getUserIndex() == kBodyObject && o->isKinematicObject()) {
      BodySlot& s = *SlotOf(static_cast<const Rigidbody*>(o->getUserPointer()));
      pose = &s.boxPose;
      boxed = &s.boxed;
    }
    if (pose && *boxed && Identical(*pose, o->getWorldTransform())) {
      KeepBox(*static_cast<btDbvtBroadphase*>(getBroadphase()), o->getBroadphaseHandle(),
              m_dispatcher1);
      continue;
    }
    if (pose) {
      *pose = o->getWorldTransform();
      *boxed = true;
    }
    updateSingleAabb(o);
  }
}

// Bullet's rule: an awake kinematic body's velocities come from its move since the last step.
// One that stood still, where it stood still before with the same velocities left, is skipped.
void StepWorld::saveKinematicState(btScalar timeStep) {
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btRigidBody* b = btRigidBody::upcast(m_collisionObjects[i]);
    if (!b || b->getActivationState() == ISLAND_SLEEPING || !b->isKinematicObject()) continue;
    if (b->getUserIndex() != kBodyObject) {
      b->saveKinematicState(timeStep);
      continue;
    }
    BodySlot& s = *SlotOf(static_cast<const Rigidbody*>(b->getUserPointer()));
    const btTransform& pose = b->getWorldTransform();
    const bool still = Identical(pose, b->getInterpolationWorldTransform());
    if (still && s.still && s.stillStep == timeStep && Identical(pose, s.stillPose) &&
        Identical(b->getLinearVelocity(), s.stillLinear) &&
        Identical(b->getAngularVelocity(), s.stillAngular))
      continue;
    b->saveKinematicState(timeStep);
    s.still = still;
    s.stillPose = pose;
    s.stillLinear = b->getLinearVelocity();
    s.stillAngular = b->getAngularVelocity();
    s.stillStep = timeStep;
  }
}

BulletWorld::BulletWorld()
    : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Bullet's hook is one for the process; set once, before any world steps.
  static const bool hooked = (gContactAddedCallback = &CombineMaterials, true);
  (void)hooked;
  world.getSolverInfo().m_restitutionVelocityThreshold = Physics::kBounceThreshold;
  // Static and sleeping objects keep their boxes: whatever moves one (a teleport, a moved or
  // resized static collider) updates its box there.
  world.setForceUpdateAllAabbs(false);
}
BulletWorld::~BulletWorld() = default;

// --- life ------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld()
    : bullet_(std::make_unique<BulletWorld>()), contacts_(std::make_unique<ContactDispatcher>()) {
  bullet_->world.setGravity(ToBt(gravity_));
  static_cast<void>(BulletBlocks::Kept());  // links the block lists in, installed before main
  previous_ = g_current;
  g_current = this;
  if (!Engine::HasCurrent()) return;
  engine_ = &Engine::Current();
  for (GameObject* go : engine_->objects()) {
    if (!go || !go->activeInHierarchy()) continue;
    for (const auto& comp : go->components()) {
      if (!comp->isActiveAndEnabled()) continue;
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && !rb->world_) AddBody(rb);
      if (auto* c = dynamic_cast<Collider*>(comp.get()); c && !c->world_) AddCollider(c);
      if (auto* j = dynamic_cast<Joint*>(comp.get()); j && !j->world_) AddJoint(j);
    }
  }
}

PhysicsWorld::~PhysicsWorld() {
  contacts_->Clear();
  for (Joint* j : joints_) {
    DropConstraint(j);
    j->slot_.reset();
    j->world_ = nullptr;
  }
  for (Collider* c : colliders_) RemoveFromBullet(c);
  for (Rigidbody* rb : bodies_) RemoveFromBullet(rb);
  for (Rigidbody* rb : bodies_) {
    rb->velocity_ = FromBt(rb->slot_->rb->getLinearVelocity());
    rb->angularVelocity_ = FromBt(rb->slot_->rb->getAngularVelocity());
    rb->slot_.reset();
    rb->world_ = nullptr;
  }
  for (Collider* c : colliders_) {
    c->slot_.reset();
    c->world_ = nullptr;
  }
  if (engine_ && Engine::HasCurrent() && &Engine::Current() == engine_) engine_->RemoveSystem(this);
  if (g_current == this) g_current = previous_;
}

PhysicsWorld* PhysicsWorld::Current() { return g_current; }

// --- registration ----------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody* rb) {
  ++revision_;
  if (rb->world_) return;
  rb->world_ = this;
  rb->slot_ = std::make_unique<BodySlot>();
  btRigidBody* b = rb->slot_->rb.get();
  b->setUserPointer(rb);
  b->setUserIndex(kBodyObject);
  b->setSleepingThresholds(0.1f, 0.1f);
  b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  b->setLinearVelocity(ToBt(rb->velocity_));
  b->setAngularVelocity(ToBt(rb->angularVelocity_));
  bodies_.push_back(rb);
  attachDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
  ++revision_;
  DropJointsOf(rb);
  BodySlot& s = *rb->slot_;
  rb->velocity_ = FromBt(s.rb->getLinearVelocity());
  rb->angularVelocity_ = FromBt(s.rb->getAngularVelocity());
  RemoveFromBullet(rb);
  for (auto* list : {&s.solids, &s.triggers}) {
    for (Collider* c : *list) {
      c->slot_->body = nullptr;
      MarkColliderDirty(c);
    }
  }
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), rb), bodies_.end());
  rb->slot_.reset();
  rb->world_ = nullptr;
  attachDirty_ = true;
}

void PhysicsWorld::AddCollider(Collider* c) {
  ++revision_;
  if (c->world_) return;
  c->world_ = this;
  c->slot_ = std::make_unique<ColliderSlot>();
  c->slot_->id = nextColliderId_++;
  hearsChecked_ = kHearsUnchecked;
  colliders_.push_back(c);
  attachDirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  ++revision_;
  contacts_->EndContactsOf(c);  // calls behaviours; c is still whole
  if (c->world_ != this || !c->slot_) return;
  ColliderSlot& s = *c->slot_;
  if (Rigidbody* body = s.body) {
    MarkBodyDirty(body);
    auto& solids = body->slot_->solids;
    auto& triggers = body->slot_->triggers;
    solids.erase(std::remove(solids.begin(), solids.end(), c), solids.end());
    triggers.erase(std::remove(triggers.begin(), triggers.end(), c), triggers.end());
  }
  RemoveFromBullet(c);
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
  c->slot_.reset();
  c->world_ = nullptr;
  attachDirty_ = true;
}

void PhysicsWorld::MarkBodyDirty(Rigidbody* rb) {
  ++revision_;
  BodySlot& s = *rb->slot_;
  s.dirty = true;
  RemoveFromBullet(rb);
  s.rb->setCollisionShape(&s.empty);  // the old shapes may be rebuilt before this body
}

void PhysicsWorld::MarkColliderDirty(Collider* c) {
  ++revision_;
  ColliderSlot& s = *c->slot_;
  s.dirty = true;
  RemoveFromBullet(c);
  if (s.body) MarkBodyDirty(s.body);
}

void PhysicsWorld::RemoveFromBullet(Rigidbody* rb) {
  BodySlot& s = *rb->slot_;
  if (!s.inWorld) return;
  bullet_->world.removeRigidBody(s.rb.get());
  s.inWorld = false;
  s.boxed = s.still = s.written = false;
  s.takenVersion = 0;
}

void PhysicsWorld::RemoveFromBullet(Collider* c) {
  ColliderSlot& s = *c->slot_;
  if (!s.inWorld) return;
  bullet_->world.removeCollisionObject(s.object.get());
  s.inWorld = false;
  s.boxed = s.placedOn = false;
  s.hasSweptFrom = false;
}

// --- bringing Bullet up to date ----------------------------------------------------------

void PhysicsWorld::Prepare() {
  CheckGeometry();
  ResolveAttachmentsIfDirty();
  for (Collider* c : colliders_)
    if (c->slot_->dirty) RebuildCollider(c);
  for (Rigidbody* rb : bodies_)
    if (rb->slot_->dirty) RebuildBody(rb);
  if (!joints_.empty()) PrepareJoints();
}

void PhysicsWorld::ResolveAttachmentsIfDirty() {
  if (attachDirty_) ResolveAttachments();
}

namespace {
// Pose of a collider's shape relative to its body's object, or to the world for no body.
btTransform RelativePose(const Collider* c, const Rigidbody* body, const Vector3& scale) {
  const Transform* t = c->transform();
  if (body && body->gameObject() == c->gameObject())
    return btTransform(btQuaternion::getIdentity(), ToBt(scale * c->center()));
  Vector3 centre = t->TransformPoint(c->center());
  Quaternion rot = t->rotation();
  if (!body) return Pose(centre, rot);
  const Transform* bt = body->transform();
  Quaternion inv = Quat::Inverse(bt->rotation());
  return Pose(inv * (centre - bt->position()), inv * rot);
}
}  // namespace

void PhysicsWorld::CheckGeometry() {
  // Who hears a collider changes with the components of its object and its body's object.
  const bool hearsStale = GameObject::SetVersion() != hearsChecked_;
  hearsChecked_ = GameObject::SetVersion();
  for (Collider* c : colliders_) {
    ColliderSlot& s = *c->slot_;
    // The pair filter left out this collider's trigger pairs while nobody heard them (or let
    // them in); a change sorts its pairs again.
    if (bool hears = hearsStale ? HearsTriggers(c) : s.hears; hears != s.hears) {
      s.hears = hears;
      MarkColliderDirty(c);
    }
    // Chain, scale and pose all stand while the transform's world version does.
    const unsigned long long version = c->transform()->worldVersion();
    if (version == s.checkedVersion) continue;
    Vector3 scale;
    if (ChainAndScale(c->transform(), scale) != s.chain) attachDirty_ = true;
    if (s.dirty) continue;  // checked again once rebuilt
    s.checkedVersion = version;
    if (scale != s.scale) {
      if (!Rescale(c, scale)) MarkColliderDirty(c);
    } else if (s.body && c->gameObject() != s.body->gameObject()) {
      btTransform rel = RelativePose(c, s.body, scale);
      if (Same(rel, s.rel)) continue;
      if (s.trigger) {
        s.rel = rel;  // a riding trigger only follows
        s.placedOn = false;
      } else {
        MarkColliderDirty(c);
      }
    }
  }
  for (Rigidbody* rb : bodies_) {
    BodySlot& s = *rb->slot_;
    const unsigned long long version = rb->transform()->worldVersion();
    if (version == s.checkedVersion) continue;
    s.checkedVersion = version;
    if (ChainOf(rb->transform()) != s.chain) attachDirty_ = true;
  }
}

void PhysicsWorld::ResolveAttachments() {
  attachDirty_ = false;
  for (Rigidbody* rb : bodies_) {
    BodySlot& s = *rb->slot_;
    s.previousSolids.swap(s.solids);
    s.solids.clear();
    s.triggers.clear();
  }
  for (Collider* c : colliders_) {
    ColliderSlot& s = *c->slot_;
    Rigidbody* body = nullptr;
    for (Transform* t = c->transform(); t && !body; t = t->parent()) {
      for (const auto& comp : t->gameObject()->components()) {
        auto* rb = CastTo<Rigidbody>(comp.get());
        if (rb && rb->world_ == this) {
          body = rb;
          break;
        }
      }
    }
    if (body != s.body) {
      if (s.body) MarkBodyDirty(s.body);
      s.body = body;
      hearsChecked_ = kHearsUnchecked;
      s.recvObject = nullptr;  // the receivers change with the body
      MarkColliderDirty(c);
    }
    Vector3 scale;
    s.chain = ChainAndScale(c->transform(), scale);
    if (body) (c->isTrigger() ? body->slot_->triggers : body->slot_->solids).push_back(c);
  }
  for (Rigidbody* rb : bodies_) {
    BodySlot& s = *rb->slot_;
    if (s.solids != s.previousSolids) MarkBodyDirty(rb);
    for (size_t i = 0; i < s.solids.size(); ++i)
      s.solids[i]->slot_->childIndex = static_cast<int>(i);
    s.chain = ChainOf(rb->transform(), &s.depth);
  }
  // Parents before children, equals in their order: an insertion sort, allocating nothing.
  for (size_t i = 1; i < bodies_.size(); ++i)
    for (size_t j = i; j > 0 && bodies_[j - 1]->slot_->depth > bodies_[j]->slot_->depth; --j)
      std::swap(bodies_[j - 1], bodies_[j]);
}

void PhysicsWorld::RebuildCollider(Collider* c) {
  ColliderSlot& s = *c->slot_;
  RemoveFromBullet(c);
  ChainAndScale(c->transform(), s.scale);
  s.shape = c->MakeShape(s.scale);
  s.trigger = c->isTrigger();
  s.rel = RelativePose(c, s.body, s.scale);
  s.placedOn = false;
  s.dirty = false;
  if (!s.standalone()) {
    s.object.reset();
    return;
  }
  if (!s.object) {
    s.object = std::make_unique<btCollisionObject>();
    s.object->setUserPointer(c);
    s.object->setUserIndex(kColliderObject);
  }
  btCollisionObject* o = s.object.get();
  o->setCollisionShape(s.shape.get());
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  flags |= s.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  o->setCollisionFlags(flags);
  if (s.body) {
    o->forceActivationState(DISABLE_DEACTIVATION);
    const Transform* bt = s.body->transform();
    o->setWorldTransform(Pose(bt->position(), bt->rotation()) * s.rel);
  } else {
    // Static solids sleep so that pairs with sleeping bodies keep their contacts unchecked.
    o->forceActivationState(s.trigger ? ACTIVE_TAG : ISLAND_SLEEPING);
    o->setWorldTransform(s.rel);
  }
  bullet_->world.addCollisionObject(o);
  s.inWorld = true;
}

// A collider whose world scale alone changed (a limb stretched every frame): its shape is
// resized where it is, and the collider, or the body it is the one solid of, keeps its place in
// the broadphase and its contacts. False where a rebuild is needed.
bool PhysicsWorld::Rescale(Collider* c, const Vector3& scale) {
  ColliderSlot& s = *c->slot_;
  Rigidbody* body = s.body;
  if (s.standalone() ? !s.inWorld
                     : body->slot_->dirty || !body->slot_->inWorld ||
                           body->slot_->solids.size() != 1 || body->comSet_)
    return false;
  if (!s.shape || !c->ResizeShape(*s.shape, scale)) return false;
  ++revision_;
  s.scale = scale;
  s.rel = RelativePose(c, body, scale);
  s.placedOn = false;
  if (!s.standalone()) {
    RebuildBody(body, true);
    return true;
  }
  if (body) {
    const Transform* bt = body->transform();
    s.object->setWorldTransform(Pose(bt->position(), bt->rotation()) * s.rel);
  } else {
    s.object->setWorldTransform(s.rel);
  }
  bullet_->world.updateSingleAabb(s.object.get());
  return true;
}

void PhysicsWorld::RebuildBody(Rigidbody* rb, bool inPlace) {
  BodySlot& s = *rb->slot_;
  if (!inPlace) {
    RemoveFromBullet(rb);
    ++bodiesTakenIn_;
  }
  btRigidBody* b = s.rb.get();
  btCollisionShape* shape = &s.empty;
  btTransform com = btTransform::getIdentity();
  btVector3 unitInertia(0.1f, 0.1f, 0.1f);
  s.compound.reset();
  const size_t n = s.solids.size();
  if (n == 1 && !rb->comSet_) {
    ColliderSlot& cs = *s.solids[0]->slot_;
    shape = cs.shape.get();
    com = cs.rel;
    shape->calculateLocalInertia(1.f, unitInertia);
  } else if (n > 0) {
    s.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(n));
    std::vector<btScalar> masses(n);
    float total = 0.f;
    for (size_t i = 0; i < n; ++i) {
      ColliderSlot& cs = *s.solids[i]->slot_;
      s.compound->addChildShape(cs.rel, cs.shape.get());
      masses[i] = s.solids[i]->Volume(cs.scale);
      total += masses[i];
    }
    for (auto& m : masses) m = total > 0.f ? m / total : 1.f / static_cast<float>(n);
    s.compound->calculatePrincipalAxisTransform(masses.data(), com, unitInertia);
    if (rb->comSet_) com.setOrigin(ToBt(rb->comOverride_));
    btTransform inv = com.inverse();
    for (size_t i = 0; i < n; ++i)
      s.compound->updateChildTransform(static_cast<int>(i), inv * s.solids[i]->slot_->rel, false);
    s.compound->recalculateLocalAabb();
    shape = s.compound.get();
  } else if (rb->comSet_) {
    com.setOrigin(ToBt(rb->comOverride_));
  }
  s.com = com;
  s.comInv = com.inverse();
  s.computedCom = FromBt(com.getOrigin());
  s.computedInertia = FromBt(unitInertia);
  s.inertiaRotation = FromBt(com.getRotation());

  b->setCollisionShape(shape);
  int flags = b->getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (rb->isKinematic_) {
    b->setMassProps(0.f, btVector3(0, 0, 0));
    b->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    Vector3 inertia = rb->inertiaSet_ ? rb->inertiaOverride_ : s.computedInertia * rb->mass_;
    b->setMassProps(rb->mass_, ToBt(inertia));
    b->setCollisionFlags(flags);
  }
  const Transform* t = rb->transform();
  s.lastPos = t->position();
  s.lastRot = t->rotation();
  b->setCenterOfMassTransform(Pose(s.lastPos, s.lastRot) * com);
  b->updateInertiaTensor();
  if (inPlace) {
    bullet_->world.updateSingleAabb(b);
  } else {
    bullet_->world.addRigidBody(b);
  }
  if (rb->isKinematic_) {
    b->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    b->forceActivationState(ACTIVE_TAG);
    b->setDeactivationTime(0.f);
  }
  s.inWorld = true;
  s.placed = true;
  s.dirty = false;
  s.dampingStep = -1.f;
  s.held = s.written = false;  // the frame of the centre of mass may have changed
  s.takenVersion = 0;
  for (Collider* c : s.triggers) c->slot_->placedOn = false;
  ++s.generation;
  rb->ApplyMotionSettings();
}

// --- the step ----------------------------------------------------------------------------

void PhysicsWorld::OnPhysicsStep(float dt) {
  if (!(dt > 0.f)) return;
  ++revision_;
  Prepare();
  TakeTransforms();
  ApplyMoves(dt);
  PlaceRidingTriggers();
  SweepRidingTriggers();
  bullet_->world.stepSimulation(dt, 0, dt);
  LimitSpins();
  WritePoses();
  contacts_->Run(bullet_->world);
}

void PhysicsWorld::LimitSpins() {
  for (Rigidbody* rb : bodies_) {
    if (!rb->slot_->inWorld || rb->isKinematic_ || std::isinf(rb->maxAngularVelocity_)) continue;
    btRigidBody* b = rb->slot_->rb.get();
    const btScalar w = b->getAngularVelocity().length();
    if (w > rb->maxAngularVelocity_)
      b->setAngularVelocity(b->getAngularVelocity() * (rb->maxAngularVelocity_ / w));
  }
}

void PhysicsWorld::Teleport(Rigidbody* rb, const Vector3& p, const Quaternion& q) {
  ++revision_;
  BodySlot& s = *rb->slot_;
  btRigidBody* b = s.rb.get();
  btTransform bodyT = Pose(p, q) * s.com;
  b->setWorldTransform(bodyT);
  b->setInterpolationWorldTransform(bodyT);
  if (!rb->isKinematic_) b->activate(true);
  if (s.inWorld) bullet_->world.updateSingleAabb(b);
  s.lastPos = p;
  s.lastRot = q;
}

void PhysicsWorld::TakeTransforms() {
  for (Rigidbody* rb : bodies_) {
    BodySlot& s = *rb->slot_;
    if (!s.inWorld) continue;
    const Transform* t = rb->transform();
    const unsigned long long version = t->worldVersion();
    if (version == s.takenVersion) continue;  // the pose read last
    s.takenVersion = version;
    Vector3 p = t->position();
    Quaternion q = t->rotation();
    if (p != s.lastPos || q != s.lastRot) Teleport(rb, p, q);
  }
  for (Collider* c : colliders_) {
    ColliderSlot& s = *c->slot_;
    if (!s.inWorld || s.body) continue;
    const unsigned long long version = c->transform()->worldVersion();
    if (version == s.takenVersion) continue;
    s.takenVersion = version;
    btTransform pose = RelativePose(c, nullptr, s.scale);
    if (Same(pose, s.rel)) continue;
    s.rel = pose;
    s.object->setWorldTransform(pose);
    bullet_->world.updateSingleAabb(s.object.get());
  }
}

namespace {
// The pending move is the last one again, which left the body where it was, and the body is
// still there: the move would work out to the pose it has.
bool Holds(const BodySlot& s) {
  return s.held && s.heldHasPos == s.hasPendingPos && s.heldHasRot == s.hasPendingRot &&
         (!s.hasPendingPos || std::memcmp(&s.heldPos, &s.pendingPos, sizeof(Vector3)) == 0) &&
         (!s.hasPendingRot || std::memcmp(&s.heldRot, &s.pendingRot, sizeof(Quaternion)) == 0) &&
         Identical(s.rb->getWorldTransform(), s.heldPose);
}
}  // namespace

void PhysicsWorld::ApplyMoves(float dt) {
  for (Rigidbody* rb : bodies_) {
    BodySlot& s = *rb->slot_;
    if (!s.inWorld) continue;
    btRigidBody* b = s.rb.get();
    if (s.dampingStep != dt) {
      b->setDamping(DampingFor(rb->drag_, dt), DampingFor(rb->angularDrag_, dt));
      s.dampingStep = dt;
    }
    s.preStepVelocity = FromBt(b->getLinearVelocity());
    s.wasAwake = b->isActive();
    if (!s.hasPendingPos && !s.hasPendingRot) continue;
    if (!(rb->isKinematic_ && Holds(s))) {
      const btTransform before = b->getWorldTransform();
      btTransform current = before * s.comInv;
      btTransform target(s.hasPendingRot ? ToBt(s.pendingRot) : current.getRotation(),
                         s.hasPendingPos ? ToBt(s.pendingPos) : current.getOrigin());
      btTransform bodyT = target * s.com;
      b->setWorldTransform(bodyT);  // a kinematic body gets its velocity from this move
      if (!rb->isKinematic_) {
        b->setInterpolationWorldTransform(bodyT);
        b->activate(true);
      }
      s.held = Identical(bodyT, before);
      s.heldPose = bodyT;
      s.heldPos = s.pendingPos;
      s.heldRot = s.pendingRot;
      s.heldHasPos = s.hasPendingPos;
      s.heldHasRot = s.hasPendingRot;
    }
    s.hasPendingPos = s.hasPendingRot = false;
    s.moved = true;
    s.wasAwake = true;
  }
}

void PhysicsWorld::PlaceRidingTriggers() {
  for (Rigidbody* rb : bodies_) {
    BodySlot& s = *rb->slot_;
    if (s.triggers.empty()) continue;
    const btTransform& bodyT = s.rb->getWorldTransform();
    btTransform objT;
    bool known = false;
    for (Collider* c : s.triggers) {
      ColliderSlot& cs = *c->slot_;
      if (!cs.inWorld || (cs.placedOn && Identical(cs.placedFrom, bodyT))) continue;
      if (!known) objT = bodyT * s.comInv;
      known = true;
      cs.object->setWorldTransform(objT * cs.rel);
      cs.placedFrom = bodyT;
      cs.placedOn = true;
    }
  }
}

namespace {
// Every dynamic body that a trigger's shape meets on its way, as the pair filter allows.
class SweepHits final : public btCollisionWorld::ConvexResultCallback {
 public:
  SweepHits(const btCollisionObject* trigger, ContactDispatcher& contacts, Collider* c)
      : trigger_(trigger), contacts_(contacts), collider_(c) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == trigger_ || o->getUserIndex() != kBodyObject) return false;
    const PairRole other = PairFilter::RoleOf(o);
    return other.motion == Motion::Dynamic && ShouldMeet(PairFilter::RoleOf(trigger_), other);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    if (Collider* other = ColliderOfObject(r.m_hitCollisionObject, child))
      contacts_.AddSwept(collider_, other, FromBt(r.m_hitPointLocal), FromBt(r.m_hitNormalLocal));
    return m_closestHitFraction;  // all along the way, not only the first
  }

 private:
  const btCollisionObject* trigger_;
  ContactDispatcher& contacts_;
  Collider* collider_;
};
}  // namespace

void PhysicsWorld::SweepRidingTriggers() {
  for (Rigidbody* rb : bodies_) {
    BodySlot& s = *rb->slot_;
    if (s.triggers.empty() || !rb->isKinematic_ ||
        rb->detection_ != CollisionDetectionMode::Continuous)
      continue;
    for (Collider* c : s.triggers) {
      ColliderSlot& cs = *c->slot_;
      if (!cs.inWorld) continue;
      const btTransform& to = cs.object->getWorldTransform();
      if (cs.hasSweptFrom && !Same(cs.sweptFrom, to)) Sweep(c);
      cs.sweptFrom = to;
      cs.hasSweptFrom = true;
    }
  }
}

void PhysicsWorld::Sweep(Collider* trigger) {
  ColliderSlot& s = *trigger->slot_;
  const btTransform& from = s.sweptFrom;
  const btTransform& to = s.object->getWorldTransform();
  if (!s.shape || !s.shape->isConvex()) return;
  if ((to.getOrigin() - from.getOrigin()).length() > Physics::kMaxSweep) return;
  SweepHits hits(s.object.get(), *contacts_, trigger);
  bullet_->world.convexSweepTest(static_cast<const btConvexShape*>(s.shape.get()), from, to, hits);
}

void PhysicsWorld::WritePoses() {
  for (Rigidbody* rb : bodies_) {
    BodySlot& s = *rb->slot_;
    if (!s.inWorld) continue;
    const btRigidBody* b = s.rb.get();
    bool write = rb->isKinematic_ ? s.moved : (s.wasAwake || b->isActive());
    s.moved = false;
    if (!write) continue;
    Transform* t = rb->transform();
    // The same pose again onto a transform that nobody moved since: it would be set as it is.
    if (s.written && Identical(b->getWorldTransform(), s.writtenFrom) &&
        t->worldVersion() == s.writtenVersion)
      continue;
    btTransform objT = b->getWorldTransform() * s.comInv;
    t->SetPositionAndRotation(FromBt(objT.getOrigin()), FromBt(objT.getRotation()));
    s.lastPos = t->position();
    s.lastRot = t->rotation();
    s.writtenFrom = b->getWorldTransform();
    s.writtenVersion = s.takenVersion = t->worldVersion();
    s.written = true;
  }
}

// --- joints ----------------------------------------------------------------------------------

void PhysicsWorld::AddJoint(Joint* j) {
  if (j->world_) return;
  j->world_ = this;
  j->slot_ = std::make_unique<JointSlot>();
  joints_.push_back(j);
}

void PhysicsWorld::RemoveJoint(Joint* j) {
  DropConstraint(j);
  joints_.erase(std::remove(joints_.begin(), joints_.end(), j), joints_.end());
  j->slot_.reset();
  j->world_ = nullptr;
}

void PhysicsWorld::DropConstraint(Joint* j) {
  JointSlot& s = *j->slot_;
  if (!s.constraint) return;
  bullet_->world.removeConstraint(s.constraint.get());
  s.constraint.reset();
  s.own = s.connected = nullptr;
}

void PhysicsWorld::DropJointsOf(const Rigidbody* rb) {
  for (Joint* j : joints_)
    if (j->slot_->own == rb || j->slot_->connected == rb) DropConstraint(j);
}

namespace {
// A joint frame (object space) in the body's Bullet frame, which sits at its centre of mass.
btTransform InBodyFrame(const BodySlot& s, const Vector3& anchor, const Quaternion& basis) {
  return s.comInv * Pose(anchor, basis);
}
}  // namespace

void PhysicsWorld::PrepareJoints() {
  for (Joint* j : joints_) {
    JointSlot& s = *j->slot_;
    Rigidbody* own = j->GetComponent<Rigidbody>();
    Rigidbody* connected = j->connectedBody();
    const bool ownIn = own && own->world_ == this && own->slot_->inWorld;
    const bool connectedIn = connected ? connected->world_ == this && connected->slot_->inWorld
                                       : j->toWorld_;  // a connected body that is gone: nothing
    const bool simulated =
        ownIn && connectedIn && (!own->isKinematic() || (connected && !connected->isKinematic()));
    if (!simulated) {
      DropConstraint(j);
      continue;
    }
    const unsigned ownGen = own->slot_->generation;
    const unsigned connectedGen = connected ? connected->slot_->generation : 0;
    if (s.constraint && s.own == own && s.connected == connected && s.ownGeneration == ownGen &&
        s.connectedGeneration == connectedGen)
      continue;
    DropConstraint(j);
    const btTransform ownFrame = InBodyFrame(*own->slot_, j->anchor_, j->Basis());
    btTransform connectedFrame = Pose(j->connectedAnchor_, j->connectedBasis_);
    btRigidBody* other = &btTypedConstraint::getFixedBody();
    if (connected) {
      connectedFrame = InBodyFrame(*connected->slot_, j->connectedAnchor_, j->connectedBasis_);
      other = connected->slot_->rb.get();
    }
    s.constraint = j->Make(*other, *own->slot_->rb, connectedFrame, ownFrame);
    bullet_->world.addConstraint(s.constraint.get(), !j->enableCollision);
    s.own = own;
    s.connected = connected;
    s.ownGeneration = ownGen;
    s.connectedGeneration = connectedGen;
  }
}

// --- gravity and queries -------------------------------------------------------------------

void PhysicsWorld::SetGravity(const Vector3& g) {
  gravity_ = g;
  bullet_->world.setGravity(ToBt(g));
  for (Rigidbody* rb : bodies_) rb->ApplyMotionSettings();  // sleeping bodies too
}

namespace {
// Where a ray from a to a + d (box space) enters a box of half extents h, as a fraction of d,
// and the face it enters through. False when it misses or starts inside.
bool RayEntersBox(const btVector3& a, const btVector3& d, const btVector3& h, btScalar& at,
                  btVector3& face) {
  btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (btFabs(d[i]) < SIMD_EPSILON) {
      if (btFabs(a[i]) > h[i]) return false;
      continue;
    }
    btScalar t0 = (-h[i] - a[i]) / d[i], t1 = (h[i] - a[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) {
      enter = t0;
      axis = i;
    }
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  if (axis < 0 || enter <= 0 || enter > 1) return false;
  face = btVector3(0, 0, 0);
  face[axis] = d[axis] > 0 ? -1 : 1;
  at = enter;
  return true;
}

class ClosestHit final : public btCollisionWorld::RayResultCallback {
 public:
  ClosestHit(int mask, const btVector3& from, const btVector3& to)
      : mask_(mask), from_(from), to_(to) {}
  Collider* collider = nullptr;
  btVector3 normal{0, 0, 0};

  // Boxes (most of what a gaze ray passes: the big trigger volumes) are met here, exactly and
  // at a fraction of the cost of Bullet's convex cast; other shapes go on to Bullet's test.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!RayResultCallback::needsCollision(proxy)) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
    const btTransform& t = o->getWorldTransform();
    const btVector3 a = t.invXform(from_);
    const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    btScalar at = 0;
    btVector3 face;
    if (RayEntersBox(a, t.invXform(to_) - a, h, at, face)) {
      btCollisionWorld::LocalRayResult r(o, nullptr, t.getBasis() * face, at);
      const_cast<ClosestHit*>(this)->addSingleResult(r, true);
    }
    return false;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = ColliderOfObject(r.m_collisionObject, child);
    if (!c || !mask_.Contains(c->gameObject()->layer)) return m_closestHitFraction;
    if (r.m_hitFraction <= 0.f || r.m_hitFraction >= m_closestHitFraction)
      return m_closestHitFraction;  // a start inside the shape is no hit
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    normal = normalInWorld
                 ? r.m_hitNormalLocal
                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }

 private:
  LayerMask mask_;
  btVector3 from_, to_;
};
}  // namespace

Collider* ColliderOfObject(const btCollisionObject* o, int childIndex) {
  if (o->getUserIndex() == kColliderObject) return static_cast<Collider*>(o->getUserPointer());
  if (o->getUserIndex() != kBodyObject) return nullptr;
  const BodySlot& s = *SlotOf(static_cast<const Rigidbody*>(o->getUserPointer()));
  if (s.solids.size() == 1) return s.solids[0];
  if (childIndex >= 0 && childIndex < static_cast<int>(s.solids.size()))
    return s.solids[static_cast<size_t>(childIndex)];
  return nullptr;
}

// Brings Bullet's poses and bounding boxes up to the scene for a query, once per change of the
// world or of any transform: the rays of one frame share one sync.
void PhysicsWorld::SyncForQueries() {
  if (querySynced_ && queryRevision_ == revision_ && queryTransforms_ == Transform::ChangeCount())
    return;
  Prepare();
  TakeTransforms();
  PlaceRidingTriggers();
  // Bodies the last step moved; static and sleeping objects kept their boxes.
  btCollisionWorld& w = bullet_->world;
  w.updateAabbs();
  for (Rigidbody* rb : bodies_)
    for (Collider* c : rb->slot_->triggers)
      if (c->slot_->inWorld) w.updateSingleAabb(c->slot_->object.get());
  querySynced_ = true;
  queryRevision_ = revision_;
  queryTransforms_ = Transform::ChangeCount();
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask) {
  float len = Vec3::Magnitude(direction);
  if (!(len > 1e-6f) || !(maxDistance > 0.f)) return false;
  SyncForQueries();
  float dist = std::min(maxDistance, kMaxRayLength);
  Vector3 dir = direction / len;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
  ClosestHit cb(layerMask, from, to);
  bullet_->world.rayTest(from, to, cb);
  if (!cb.collider) return false;
  Collider* c = cb.collider;
  hit.collider = c;
  hit.rigidbody = c->slot_->body;
  hit.gameObject = c->gameObject();
  hit.transform = hit.rigidbody ? hit.rigidbody->transform() : c->transform();
  hit.distance = cb.m_closestHitFraction * dist;
  hit.point = origin + dir * hit.distance;
  hit.normal = Vec3::Normalized(FromBt(cb.normal));
  return true;
}
