// Scene objects: transforms, lookups, destruction, scene loads, templates, singletons.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/prefab.h"
#include "platform/engine/singleton.h"
#include "tests/support/log_capture.h"

namespace {
void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class Objects : public testing::Test {
 protected:
  Engine engine;
};

TEST_F(Objects, TransformRoundTripsThroughAParentChain) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b", a->transform());
  GameObject* c = GameObject::Create("c", b->transform());
  a->transform()->SetPositionAndRotation({1, 2, 3}, Quat::Euler(0, 90, 0));
  a->transform()->SetLocalScale({2, 2, 2});
  b->transform()->SetLocalPosition({0, 0, 1});
  b->transform()->SetLocalRotation(Quat::Euler(90, 0, 0));
  ExpectVec(b->transform()->position(), {3, 2, 3});  // scaled, turned to +X
  Transform* t = c->transform();
  t->SetPosition({5, -1, 2});
  t->SetRotation(Quat::Euler(10, 20, 30));
  ExpectVec(t->position(), {5, -1, 2});
  EXPECT_LT(Quat::Angle(t->rotation(), Quat::Euler(10, 20, 30)), 0.01f);
  Vector3 p{0.3f, -2.f, 7.f};
  ExpectVec(t->InverseTransformPoint(t->TransformPoint(p)), p);
  ExpectVec(t->InverseTransformDirection(t->TransformDirection(Vec3::forward)), Vec3::forward);
  ExpectVec(a->transform()->TransformDirection(Vec3::forward), Vec3::right);
  // Re-parenting keeps the world pose unless asked otherwise.
  c->transform()->SetParent(nullptr);
  ExpectVec(t->position(), {5, -1, 2});
  c->transform()->SetParent(a->transform(), false);
  ExpectVec(t->localPosition(), {5, -1, 2});
  EXPECT_THROW(a->transform()->SetParent(c->transform()), std::logic_error);
}

// World poses are kept between reads: every change up the chain must reach the readers below,
// whichever of them were read since.
TEST_F(Objects, WorldPosesFollowEveryChangeUpTheChain) {
  Transform* a = GameObject::Create("a")->transform();
  Transform* b = GameObject::Create("b", a)->transform();
  Transform* c = GameObject::Create("c", b)->transform();
  Transform* other = GameObject::Create("other")->transform();
  c->SetLocalPosition({0, 0, 1});
  ExpectVec(c->position(), {0, 0, 1});
  const unsigned long long seen = c->worldVersion();
  EXPECT_EQ(c->worldVersion(), seen) << "nothing moved";
  b->SetLocalPosition({1, 0, 0});  // c is stale, b read next, then a moves
  ExpectVec(b->position(), {1, 0, 0});
  a->SetLocalPosition({0, 2, 0});
  ExpectVec(c->position(), {1, 2, 1});
  EXPECT_NE(c->worldVersion(), seen) << "moved with its ancestors";
  const unsigned long long moved = c->worldVersion();
  GameObject::Create("elsewhere")->transform()->SetLocalPosition({0, 0, 1});
  EXPECT_EQ(c->worldVersion(), moved);
  a->SetLocalRotation(Quat::Euler(0, 90, 0));
  ExpectVec(c->position(), {1, 2, -1});
  ExpectVec(c->TransformPoint({0, 0, 1}), c->position() + Vector3(1, 0, 0));
  a->SetLocalScale({2, 1, 1});
  ExpectVec(c->lossyScale(), {2, 1, 1});
  ExpectVec(c->position(), {1, 2, -2});
  ExpectVec(c->TransformVector({1, 0, 0}), {0, 0, -2});
  ExpectVec(c->TransformVector({0, 0, 1}), {1, 0, 0});
  Matrix4x4 m = c->localToWorldMatrix();
  ExpectVec(Vector3(m * Vector4(0, 0, 1, 1)), {2, 2, -2});
  // Reparenting keeps the world pose, then the new parent's moves carry it.
  Vector3 before = c->position();
  c->SetParent(other);
  ExpectVec(c->position(), before);
  a->SetLocalPosition({9, 9, 9});
  ExpectVec(c->position(), before);
  other->SetPosition({0, 0, 5});
  ExpectVec(c->position(), before + Vector3(0, 0, 5));
  ExpectVec(b->position(), {9, 9, 7});  // the old parent's own child still follows it
}

// World to local, worked out one parent at a time: what the kept inverse must agree with.
Vector3 ToLocalOneStepAtATime(const Transform* t, const Vector3& world) {
  Vector3 p = t->parent() ? ToLocalOneStepAtATime(t->parent(), world) : world;
  Vector3 r = Quat::Inverse(t->localRotation()) * (p - t->localPosition());
  Vector3 s = t->localScale();
  return {s.x != 0.f ? r.x / s.x : 0.f, s.y != 0.f ? r.y / s.y : 0.f, s.z != 0.f ? r.z / s.z : 0.f};
}

// The kept world-to-local inverse follows every change up the chain, for turned and unevenly
// scaled parents, and a zero scale maps its axis to zero.
TEST_F(Objects, InversesFollowEveryChangeUpTheChain) {
  Transform* a = GameObject::Create("a")->transform();
  Transform* b = GameObject::Create("b", a)->transform();
  Transform* c = GameObject::Create("c", b)->transform();
  struct Change {
    const char* what;
    Transform* t;
    Vector3 position, euler, scale;
  };
  const Change changes[] = {
      {"leaf moved", c, {0.5f, 0, 1}, {0, 0, 0}, {1, 1, 1}},
      {"middle turned and stretched", b, {1, 0, 0}, {0, 90, 0}, {2, 1, 0.5f}},
      {"root turned about two axes", a, {0, 2, 0}, {30, 0, 45}, {1, 1, 1}},
      {"root scaled unevenly", a, {3, -1, 2}, {10, 20, 30}, {1, 3, 0.25f}},
      {"leaf turned", c, {0, 1, 0}, {0, 0, 60}, {1.5f, 1.5f, 1.5f}},
      {"middle flattened to nothing in y", b, {1, 0, 0}, {0, 90, 0}, {2, 0, 0.5f}},
  };
  const Vector3 points[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, 7}};
  for (const Change& ch : changes) {
    SCOPED_TRACE(ch.what);
    for (const Vector3& p : points) c->InverseTransformPoint(p);  // read: kept until the change
    ch.t->SetLocalPosition(ch.position);
    ch.t->SetLocalRotation(Quat::Euler(ch.euler));
    ch.t->SetLocalScale(ch.scale);
    for (const Transform* t : {a, b, c}) {
      for (const Vector3& p : points) {
        ExpectVec(t->InverseTransformPoint(p), ToLocalOneStepAtATime(t, p), 1e-3f);
        ExpectVec(t->InverseTransformVector(p),
                  ToLocalOneStepAtATime(t, p) - ToLocalOneStepAtATime(t, Vec3::zero), 1e-3f);
      }
    }
  }
  // With no zero scale up the chain, the inverse undoes the forward map.
  b->SetLocalScale({2, 1, 0.5f});
  for (const Vector3& p : points) {
    ExpectVec(c->InverseTransformPoint(c->TransformPoint(p)), p, 1e-4f);
    ExpectVec(c->TransformPoint(c->InverseTransformPoint(p)), p, 1e-4f);
    ExpectVec(c->InverseTransformVector(c->TransformVector(p)), p, 1e-4f);
  }
  // Moving the child under a moved parent lands it where it was asked to be.
  a->SetPositionAndRotation({-2, 0, 5}, Quat::Euler(0, -70, 0));
  c->SetPosition({4, 4, 4});
  ExpectVec(c->position(), {4, 4, 4});
}

// A pose that is not finite (or so large that a parent chain's sums could overflow) is never
// written: each setter keeps the old pose, and the object is named once in an error line.
TEST_F(Objects, APoseThatIsNotFiniteIsRefusedAndTheOldPoseKept) {
  ScopedLogCapture log;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  GameObject* root = GameObject::Create("Avatar");
  GameObject* bone = GameObject::Create("Head", root->transform());
  Transform* t = bone->transform();
  t->SetLocalPosition({0, 1.6f, 0});
  t->SetLocalRotation(Quat::Euler(0, 30, 0));
  const struct {
    const char* what;
    void (*write)(Transform*, float);
  } writes[] = {
      {"local position",
       [](Transform* t, float v) {
         t->SetLocalPosition({v, 0, 0});
       }},
      {"position",
       [](Transform* t, float v) {
         t->SetPosition({0, v, 0});
       }},
      {"local rotation",
       [](Transform* t, float v) {
         t->SetLocalRotation({v, 0, 0, 1});
       }},
      {"rotation",
       [](Transform* t, float v) {
         t->SetRotation({1, 0, v, 0});
       }},
      {"local scale",
       [](Transform* t, float v) {
         t->SetLocalScale({1, 1, v});
       }},
      {"translate",
       [](Transform* t, float v) {
         t->Translate({0, 0, v});
       }},
  };
  for (const auto& w : writes) {
    for (float bad : {nan, inf, -inf, 3.4e38f}) {
      SCOPED_TRACE(std::string(w.what) + " " + std::to_string(bad));
      w.write(t, bad);
      ExpectVec(t->position(), {0, 1.6f, 0});
      EXPECT_LT(Quat::Angle(t->rotation(), Quat::Euler(0, 30, 0)), 0.01f);
      ExpectVec(t->localScale(), {1, 1, 1});
    }
  }
  EXPECT_EQ(GameLog::Get().CountCaptured("engine: Avatar/Head: a position that is not finite (or "
                                         "beyond 1e9) refused; the old pose is kept"),
            1);
  EXPECT_EQ(GameLog::Get().CountCaptured("engine: Avatar/Head: ", true), 1);
  // A huge parent does not let a finite local value overflow into the world pose.
  root->transform()->SetLocalScale({1e9f, 1e9f, 1e9f});
  t->SetLocalPosition({1e9f, 0, 0});
  EXPECT_TRUE(std::isfinite(t->position().x));
  t->SetLocalPosition({0, 2, 0});  // a fit value is written as before
  ExpectVec(t->localPosition(), {0, 2, 0});
}

TEST_F(Objects, LookAtPointsForwardAtTheTarget) {
  Transform* t = GameObject::Create("eye")->transform();
  t->SetPosition({0, 1, 0});
  t->LookAt(Vector3(5, 1, 0));
  ExpectVec(t->forward(), Vec3::right);
  ExpectVec(t->up(), Vec3::up);
}

TEST_F(Objects, LookupsSeeActiveObjectsOnly) {
  struct Marker : Behaviour {};
  GameObject* root = GameObject::Create("root");
  GameObject* kid = GameObject::Create("kid", root->transform());
  kid->tag = "Ball";
  Marker* m = kid->AddComponent<Marker>();
  EXPECT_EQ(GameObject::Find("kid"), kid);
  EXPECT_EQ(GameObject::Find("root/kid"), kid);
  EXPECT_EQ(GameObject::FindWithTag("Ball"), kid);
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), m);
  EXPECT_EQ(m->gameObject()->GetComponentInParent<Transform>(), kid->transform());
  EXPECT_EQ(FindObjectOfType<Marker>(), m);
  root->SetActive(false);
  EXPECT_FALSE(kid->activeInHierarchy());
  EXPECT_TRUE(kid->activeSelf());
  EXPECT_EQ(GameObject::Find("kid"), nullptr);
  EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
  EXPECT_EQ(FindObjectOfType<Marker>(true), m);
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Marker>(true), m);
}

// Lookups of every object of a type follow each object and component that comes or goes,
// keep the order of the objects and of their components, and read activity at each call.
TEST_F(Objects, TypeLookupsFollowEveryObjectAndComponentThatComesOrGoes) {
  struct Base : Behaviour {};
  struct Derived : Base {};
  struct Other : Behaviour {};
  GameObject* first = GameObject::Create("first");
  GameObject* second = GameObject::Create("second");
  Base* b1 = first->AddComponent<Base>();
  Derived* d2 = second->AddComponent<Derived>();
  Other* o = second->AddComponent<Other>();
  std::vector<Base*> found;
  auto all = [&](bool includeInactive = false) {
    FindObjectsOfType(found, includeInactive);
    return found;
  };
  EXPECT_EQ(all(), (std::vector<Base*>{b1, d2}));
  EXPECT_EQ(FindObjectsOfType<Other>(), (std::vector<Other*>{o}));
  EXPECT_EQ(FindObjectOfType<Derived>(), d2);
  // Added to an earlier object: in object order, then in component order.
  Base* b1b = first->AddComponent<Base>();
  EXPECT_EQ(all(), (std::vector<Base*>{b1, b1b, d2}));
  GameObject* third = GameObject::Create("third", first->transform());
  Derived* d3 = third->AddComponent<Derived>();
  EXPECT_EQ(all(), (std::vector<Base*>{b1, b1b, d2, d3}));
  // Activity is read at the call; nothing came or went.
  first->SetActive(false);
  EXPECT_EQ(all(), (std::vector<Base*>{d2}));
  EXPECT_EQ(all(true), (std::vector<Base*>{b1, b1b, d2, d3}));
  EXPECT_EQ(FindObjectOfType<Base>(), d2);
  first->SetActive(true);
  EXPECT_EQ(FindObjectOfType<Base>(), b1);
  // Destroyed at once: gone. Destroyed at the end of the frame: found until then.
  DestroyImmediate(b1);
  EXPECT_EQ(all(), (std::vector<Base*>{b1b, d2, d3}));
  Destroy(second);
  EXPECT_EQ(all(), (std::vector<Base*>{b1b, d2, d3}));
  engine.Frame(0.02);
  EXPECT_EQ(all(), (std::vector<Base*>{b1b, d3}));
  EXPECT_EQ(FindObjectsOfType<Other>(), std::vector<Other*>{});
  DestroyImmediate(first);  // with its child
  EXPECT_EQ(all(true), std::vector<Base*>{});
  EXPECT_EQ(FindObjectOfType<Base>(true), nullptr);
  Derived* late = GameObject::Create("late")->AddComponent<Derived>();
  EXPECT_EQ(all(), (std::vector<Base*>{late}));
}

// Destroys every other "Victim" during its tick; the victims must stay usable until the end
// of the frame and be gone after it.
struct Victim : Behaviour {
  static inline int ticks = 0;
  void Update() override { ++ticks; }
};
struct Killer : Behaviour {
  bool done = false;
  void Update() override {
    if (done) return;
    done = true;
    for (Victim* v : FindObjectsOfType<Victim>()) {
      Destroy(v->gameObject());
      EXPECT_EQ(v->gameObject()->name, "victim");  // still alive
    }
  }
};

TEST_F(Objects, DestructionIsDeferredToTheEndOfTheFrame) {
  Victim::ticks = 0;
  GameObject::Create("killer")->AddComponent<Killer>();
  std::vector<Ref<Victim>> refs;
  for (int i = 0; i < 5; ++i) refs.push_back(GameObject::Create("victim")->AddComponent<Victim>());
  engine.Frame(0.02);
  EXPECT_EQ(Victim::ticks, 5);  // ticked in the frame they were destroyed in
  for (auto& r : refs) EXPECT_FALSE(r);
  engine.Frame(0.02);
  EXPECT_EQ(Victim::ticks, 5);
  EXPECT_EQ(FindObjectsOfType<Victim>().size(), 0u);
}

TEST_F(Objects, DelayedAndImmediateDestruction) {
  GameObject* later = GameObject::Create("later");
  GameObject* now = GameObject::Create("now");
  GameObject* child = GameObject::Create("child", now->transform());
  Ref<GameObject> laterRef(later), childRef(child);
  Destroy(later, 0.1f);
  DestroyImmediate(now);
  EXPECT_FALSE(childRef);  // children go with their parent
  for (int i = 0; i < 4; ++i) engine.Frame(0.02);
  EXPECT_TRUE(laterRef);
  engine.Frame(0.02);
  EXPECT_FALSE(laterRef);
  Destroy(nullptr);  // harmless
}

TEST_F(Objects, ComponentDestructionLeavesTheObject) {
  struct Part : Behaviour {
    bool* destroyed = nullptr;
    void OnDestroy() override { *destroyed = true; }
  };
  bool destroyed = false;
  GameObject* go = GameObject::Create("go");
  Part* p = go->AddComponent<Part>();
  p->destroyed = &destroyed;
  Destroy(p);
  engine.Frame(0.02);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(go->GetComponent<Part>(), nullptr);
  EXPECT_EQ(GameObject::Find("go"), go);
}

// Lookups are remembered per type; every change of the object's components answers afresh,
// also inside the destruction of the object itself.
TEST_F(Objects, RememberedLookupsFollowAddedAndDestroyedComponents) {
  struct Kickable {
    virtual ~Kickable() = default;
  };
  struct Base : Behaviour {};
  struct Derived : Base, Kickable {};
  struct Watcher : Behaviour {
    Base** seenAtDestroy = nullptr;
    void OnDestroy() override { *seenAtDestroy = gameObject()->GetComponent<Base>(); }
  };
  GameObject* go = GameObject::Create("go");
  EXPECT_EQ(go->GetComponent<Base>(), nullptr);
  EXPECT_EQ(go->GetComponent<Kickable>(), nullptr);
  Derived* d = go->AddComponent<Derived>();
  EXPECT_EQ(go->GetComponent<Base>(), d);
  EXPECT_EQ(go->GetComponent<Kickable>(), static_cast<Kickable*>(d));  // a cross-cast
  // More types than the remembered answers hold: each one is still right.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(go->GetComponent<Transform>(), go->transform());
    EXPECT_EQ(go->GetComponent<Derived>(), d);
    EXPECT_EQ(go->GetComponent<Watcher>(), nullptr);
    EXPECT_EQ(go->GetComponent<Base>(), d);
    EXPECT_EQ(go->GetComponent<Kickable>(), static_cast<Kickable*>(d));
  }
  Base* second = go->AddComponent<Base>();
  EXPECT_EQ(go->GetComponents<Base>().size(), 2u);
  DestroyImmediate(d);
  EXPECT_EQ(go->GetComponent<Base>(), second);
  EXPECT_EQ(go->GetComponent<Kickable>(), nullptr);
  Base* seen = second;
  go->AddComponent<Watcher>()->seenAtDestroy = &seen;
  Destroy(go);
  engine.Frame(0.02);
  EXPECT_EQ(seen, nullptr) << "a component destroyed with its object was still found";
}

TEST_F(Objects, SceneLoadKeepsOnlyObjectsMarkedToSurvive) {
  engine.RegisterScene("one", [] {
    GameObject::Create("scenery");
    DontDestroyOnLoad(GameObject::Create("keeper"));
  });
  engine.RegisterScene("two", [] { GameObject::Create("other"); });
  engine.LoadSceneNow("one");
  GameObject* keeper = GameObject::Find("keeper");
  GameObject::Create("keeperChild", keeper->transform());
  SceneManager::LoadScene("two");
  EXPECT_NE(GameObject::Find("scenery"), nullptr);  // carried out at the next frame
  engine.Frame(0.02);
  EXPECT_EQ(SceneManager::activeSceneName(), "two");
  EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 1);
  EXPECT_EQ(GameObject::Find("scenery"), nullptr);
  EXPECT_EQ(GameObject::Find("keeper"), keeper);
  EXPECT_NE(GameObject::Find("keeperChild"), nullptr);
  EXPECT_NE(GameObject::Find("other"), nullptr);
  EXPECT_THROW(SceneManager::LoadScene("missing"), std::invalid_argument);
  EXPECT_THROW(SceneManager::LoadScene(7), std::invalid_argument);
}

struct Placed : Behaviour {
  float speed = 1.f;
  float speedAtAwake = -1.f;
  void Awake() override { speedAtAwake = speed; }
};

TEST_F(Objects, TemplatesBuildFreshCopiesWithPlacedValuesBeforeAwake) {
  Prefab ball("Ball", [](GameObject& root) {
    root.tag = "Ball";
    root.AddComponent<Placed>()->speed = 5.f;
    GameObject::Create("Shadow", root.transform())->transform()->SetLocalPosition({0, -1, 0});
  });
  GameObject* a = ball.Instantiate({1, 2, 3}, Quat::Euler(0, 90, 0));
  GameObject* b = Instantiate(ball, {0, 0, 0}, Quat::identity);
  EXPECT_EQ(a->name, "Ball(Clone)");
  EXPECT_NE(a, b);
  EXPECT_EQ(a->GetComponent<Placed>()->speedAtAwake, 5.f);
  ExpectVec(a->transform()->Find("Shadow")->position(), {1, 1, 3});
  EXPECT_THROW(Prefab().Instantiate(), std::logic_error);
}

struct Manager : Behaviour {
  static inline SingletonSlot<Manager> slot;
  static Manager* Instance() { return slot.Get(SingletonCreate::Yes, "Manager"); }
};
struct Optional : Behaviour {
  static inline SingletonSlot<Optional> slot;
  static Optional* Instance() { return slot.Get(SingletonCreate::No, "Optional"); }
};

TEST_F(Objects, SingletonIsHeldElseFoundElseCreated) {
  EXPECT_EQ(Optional::Instance(), nullptr);  // not created
  Manager* placed = GameObject::Create("placed")->AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), placed);  // found
  DestroyImmediate(placed->gameObject());
  Manager* created = Manager::Instance();  // created under the class's name
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->gameObject()->name, "Manager");
  EXPECT_TRUE(created->gameObject()->keptAcrossLoads());
  EXPECT_EQ(Manager::Instance(), created);  // held
}
}  // namespace
