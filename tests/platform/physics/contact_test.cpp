// Trigger and collision calls on the real Bullet world: who meets whom, the order of enter,
// stay and exit, exits on disabling and destruction, impulses, kinematic pushes, and calls that
// change the scene while contacts are being delivered.
#include <algorithm>

#include "tests/platform/physics/physics_fixture.h"

namespace {

enum class Kind {
  StaticSolid,
  StaticTrigger,
  KinematicSolid,
  KinematicTrigger,
  DynamicSolid,
  DynamicTrigger
};

const char* Name(Kind k) {
  switch (k) {
    case Kind::StaticSolid:
      return "static solid";
    case Kind::StaticTrigger:
      return "static trigger";
    case Kind::KinematicSolid:
      return "kinematic solid";
    case Kind::KinematicTrigger:
      return "kinematic trigger";
    case Kind::DynamicSolid:
      return "dynamic solid";
    case Kind::DynamicTrigger:
      return "dynamic trigger";
  }
  return "";
}

class ContactTest : public PhysicsTest {
 protected:
  GameObject* Make(const std::string& name, Kind k, const Vector3& pos) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    auto* s = go->AddComponent<SphereCollider>();
    s->SetRadius(0.5f);
    s->SetIsTrigger(k == Kind::StaticTrigger || k == Kind::KinematicTrigger ||
                    k == Kind::DynamicTrigger);
    if (k != Kind::StaticSolid && k != Kind::StaticTrigger) {
      auto* rb = go->AddComponent<Rigidbody>();
      rb->SetUseGravity(false);
      rb->SetIsKinematic(k == Kind::KinematicSolid || k == Kind::KinematicTrigger);
    }
    Record(go);
    return go;
  }
};

TEST_F(ContactTest, WhoMeetsWhom) {
  struct Case {
    Kind a, b;
    const char* expected;  // first call each side gets: "", "TriggerEnter" or "CollisionEnter"
  };
  const Case cases[] = {
      {Kind::StaticSolid, Kind::StaticSolid, ""},
      {Kind::StaticSolid, Kind::StaticTrigger, ""},
      {Kind::StaticTrigger, Kind::StaticTrigger, ""},
      {Kind::KinematicSolid, Kind::StaticSolid, ""},
      {Kind::KinematicSolid, Kind::KinematicSolid, ""},
      {Kind::KinematicSolid, Kind::StaticTrigger, "TriggerEnter"},
      {Kind::KinematicTrigger, Kind::StaticSolid, "TriggerEnter"},
      {Kind::KinematicTrigger, Kind::KinematicSolid, "TriggerEnter"},
      {Kind::KinematicTrigger, Kind::KinematicTrigger, "TriggerEnter"},
      {Kind::DynamicSolid, Kind::StaticSolid, "CollisionEnter"},
      {Kind::DynamicSolid, Kind::KinematicSolid, "CollisionEnter"},
      {Kind::DynamicSolid, Kind::DynamicSolid, "CollisionEnter"},
      {Kind::DynamicSolid, Kind::StaticTrigger, "TriggerEnter"},
      {Kind::DynamicTrigger, Kind::StaticSolid, "TriggerEnter"},
      {Kind::DynamicTrigger, Kind::DynamicSolid, "TriggerEnter"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(Name(c.a)) + " with " + Name(c.b));
    const std::string a = "a" + std::to_string(i), b = "b" + std::to_string(i);
    const float x = 10.f * static_cast<float>(i);
    Make(a, c.a, {x, 5, 0});
    Make(b, c.b, {x + 0.6f, 5, 0});  // overlapping by 0.4
    Step(2);
    auto la = LogOf(a), lb = LogOf(b);
    if (*c.expected == 0) {
      EXPECT_TRUE(la.empty()) << la.front();
      EXPECT_TRUE(lb.empty()) << lb.front();
    } else {
      ASSERT_FALSE(la.empty());
      ASSERT_FALSE(lb.empty());
      EXPECT_EQ(la.front(), a + " " + c.expected + " " + b);
      EXPECT_EQ(lb.front(), b + " " + c.expected + " " + a);
    }
  }
}

// A trigger meets what lies deep inside it, what overlaps its edge by a centimetre, and not
// what stays a centimetre away: every pair of sphere, box and capsule (the overlap test is
// worked out for spheres and by GJK for the rest).
TEST_F(ContactTest, TriggersMeetWhatOverlapsThemToTheEdge) {
  enum class Shape { Sphere, Box, Capsule };
  const char* names[] = {"sphere", "box", "capsule"};
  // Each shape reaches 0.5 from its centre along x (the capsule stands along y).
  auto make = [&](const std::string& name, Shape shape, const Vector3& pos, bool trigger) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    Collider* c = nullptr;
    if (shape == Shape::Sphere) {
      auto* s = go->AddComponent<SphereCollider>();
      s->SetRadius(0.5f);
      c = s;
    } else if (shape == Shape::Box) {
      auto* b = go->AddComponent<BoxCollider>();
      b->SetSize({1, 1, 1});
      c = b;
    } else {
      auto* cap = go->AddComponent<CapsuleCollider>();
      cap->SetRadius(0.5f);
      cap->SetHeight(2.f);
      c = cap;
    }
    c->SetIsTrigger(trigger);
    if (!trigger) {
      auto* rb = go->AddComponent<Rigidbody>();
      rb->SetIsKinematic(true);
      rb->SetUseGravity(false);
    }
    Record(go);
    return go;
  };
  struct Gap {
    const char* name;
    float apart;  // centre to centre along x
    bool meet;
  };
  const Gap gaps[] = {{"deep", 0.1f, true}, {"edge", 0.99f, true}, {"clear", 1.01f, false}};
  int n = 0;
  std::vector<GameObject*> triggers;
  for (Shape t : {Shape::Sphere, Shape::Box, Shape::Capsule}) {
    for (Shape o : {Shape::Sphere, Shape::Box, Shape::Capsule}) {
      for (const Gap& g : gaps) {
        const std::string tn = "t" + std::to_string(n), on = "o" + std::to_string(n);
        const Vector3 at(0, 5, 10.f * static_cast<float>(n++));
        triggers.push_back(make(tn, t, at, true));
        make(on, o, at + Vector3(g.apart, 0, 0), false);
      }
    }
  }
  Step(2);
  n = 0;
  for (Shape t : {Shape::Sphere, Shape::Box, Shape::Capsule}) {
    for (Shape o : {Shape::Sphere, Shape::Box, Shape::Capsule}) {
      for (const Gap& g : gaps) {
        SCOPED_TRACE(std::string(names[static_cast<int>(t)]) + " trigger, " +
                     names[static_cast<int>(o)] + " " + g.name);
        const std::string tn = "t" + std::to_string(n), on = "o" + std::to_string(n++);
        auto l = LogOf(tn);
        if (g.meet) {
          ASSERT_FALSE(l.empty());
          EXPECT_EQ(l.front(), tn + " TriggerEnter " + on);
          EXPECT_EQ(l.back(), tn + " TriggerStay " + on);
        } else {
          EXPECT_TRUE(l.empty()) << l.front();
        }
      }
    }
  }
  // Resized where they stand, with nothing else moving: grown by half, the clear ones reach
  // their other; shrunk by half, the edge ones let it go.
  for (size_t k = 0; k < triggers.size(); ++k) {
    const std::string gap = gaps[k % std::size(gaps)].name;
    if (gap == "clear") triggers[k]->transform()->SetLocalScale(Vector3(1.5f));
    if (gap == "edge") triggers[k]->transform()->SetLocalScale(Vector3(0.5f));
  }
  log.clear();
  Step(2);
  for (size_t k = 0; k < triggers.size(); ++k) {
    const std::string gap = gaps[k % std::size(gaps)].name;
    const std::string tn = "t" + std::to_string(k), on = "o" + std::to_string(k);
    SCOPED_TRACE(tn + " resized, " + gap);
    auto l = LogOf(tn);
    ASSERT_FALSE(l.empty());
    const char* expected = gap == "clear"  ? " TriggerEnter "
                           : gap == "edge" ? " TriggerExit "
                                           : " TriggerStay ";
    EXPECT_EQ(gap == "clear" ? l.front() : l.back(), tn + expected + on);
  }
}

// A trigger pair that no behaviour on either side takes trigger calls for is left out; a
// behaviour that hears them, added while the two overlap, gets the enter all the same.
TEST_F(ContactTest, TriggerPairsNobodyHearsAreLeftOutUntilSomeoneListens) {
  struct Deaf : Behaviour {
    int ticks = 0;
    void FixedUpdate() override { ++ticks; }
  };
  GameObject* zone = Box("Zone", {0, 5, 0}, {2, 2, 2}, /*trigger=*/true);
  auto* deaf = zone->AddComponent<Deaf>();
  GameObject* mover = GameObject::Create("Mover");
  mover->transform()->SetPosition({0, 5, 0});
  mover->AddComponent<SphereCollider>()->SetRadius(0.5f);
  mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
  Step(3);
  EXPECT_TRUE(log.empty());
  EXPECT_GT(deaf->ticks, 0);
  Record(zone);
  Step(2);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "Zone TriggerEnter Mover");
}

TEST_F(ContactTest, KinematicBodyThroughATriggerGivesEnterStaysExitInOrder) {
  GameObject* zone = Box("Zone", {0, 5, 0}, {1, 1, 1}, /*trigger=*/true);
  Record(zone);
  GameObject* mover = Make("Mover", Kind::KinematicSolid, {-3, 5, 0});
  auto* rb = mover->GetComponent<Rigidbody>();
  for (int i = 1; i <= 24; ++i) {
    rb->MovePosition({-3.f + 0.25f * static_cast<float>(i), 5, 0});
    Step();
  }
  EXPECT_NEAR(mover->transform()->position().x, 3.f, 1e-5f) << "physics moves reach the transform";
  for (const std::string& who : {std::string("Zone"), std::string("Mover")}) {
    SCOPED_TRACE(who);
    const std::string other = who == "Zone" ? "Mover" : "Zone";
    auto l = LogOf(who);
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l.front(), who + " TriggerEnter " + other);
    EXPECT_EQ(l.back(), who + " TriggerExit " + other);
    // Overlapping from x = -1 to 1 (0.25 per step): enter, then stays, then the exit.
    EXPECT_GE(l.size() - 2, 5u);
    for (size_t k = 1; k + 1 < l.size(); ++k) EXPECT_EQ(l[k], who + " TriggerStay " + other);
  }
  // Back inside, then deactivated: the exit comes at once, from the deactivation.
  rb->MovePosition({0, 5, 0});
  Step(2);
  ASSERT_EQ(LogOf("Zone").back(), "Zone TriggerStay Mover");
  log.clear();
  mover->SetActive(false);
  EXPECT_EQ(log, std::vector<std::string>{"Zone TriggerExit Mover"});
  Step(3);
  EXPECT_EQ(log.size(), 1u) << "nothing more while inactive";
  mover->SetActive(true);
  Step();
  EXPECT_EQ(LogOf("Zone").back(), "Zone TriggerEnter Mover");
}

// A kinematic trigger that jumps through a resting ball in one step: only a continuous body's
// trigger meets it (enter in that step, exit in the next), and only a dynamic body, and not
// over a jump longer than a sweep goes.
TEST_F(ContactTest, AContinuousTriggerMeetsTheDynamicBodyItJumpsThrough) {
  const struct {
    CollisionDetectionMode mode;
    Kind target;
    float jump;  // along x, from x = -jump / 2
    bool meets;
  } cases[] = {
      {CollisionDetectionMode::Discrete, Kind::DynamicSolid, 0.9f, false},
      {CollisionDetectionMode::Continuous, Kind::DynamicSolid, 0.9f, true},
      {CollisionDetectionMode::Continuous, Kind::KinematicSolid, 0.9f, false},
      {CollisionDetectionMode::Continuous, Kind::StaticSolid, 0.9f, false},
      {CollisionDetectionMode::Continuous, Kind::DynamicSolid, Physics::kMaxSweep * 1.1f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(
        std::string(c.mode == CollisionDetectionMode::Continuous ? "continuous" : "discrete") +
        " trigger through a " + Name(c.target) + " over " + std::to_string(c.jump));
    log.clear();
    GameObject* ball = Make("Ball", c.target, {0, 5, 0});
    ball->GetComponent<SphereCollider>()->SetRadius(0.11f);
    GameObject* foot = Make("Foot", Kind::KinematicTrigger, {-c.jump / 2, 5, 0});
    foot->GetComponent<SphereCollider>()->SetRadius(0.09f);
    foot->GetComponent<Rigidbody>()->SetCollisionDetectionMode(c.mode);
    Step(2);
    ASSERT_TRUE(log.empty()) << log.front();
    foot->transform()->SetPosition({c.jump / 2, 5.02f, 0});  // a sensor frame's jump
    Step();
    const std::vector<std::string> entered = {"Ball TriggerEnter Foot", "Foot TriggerEnter Ball"};
    if (!c.meets) {
      Step(2);
      EXPECT_TRUE(log.empty()) << log.front();
    } else {
      EXPECT_EQ(log, entered);
      log.clear();
      Step(2);
      EXPECT_EQ(log, (std::vector<std::string>{"Ball TriggerExit Foot", "Foot TriggerExit Ball"}));
    }
    EXPECT_NEAR(ball->transform()->position().x, 0.f, 1e-5f) << "a trigger pushes nothing";
    DestroyImmediate(ball);
    DestroyImmediate(foot);
    Step();
  }
}

TEST_F(ContactTest, DisablingOrDestroyingEndsContactsWithAnExit) {
  GameObject* zone = Box("Zone", {0, 5, 0}, {4, 1, 1}, true);
  Record(zone);
  GameObject* a = Make("A", Kind::KinematicSolid, {-1, 5, 0});
  GameObject* b = Make("B", Kind::KinematicSolid, {1, 5, 0});
  Step(2);
  log.clear();
  a->GetComponent<Collider>()->SetEnabled(false);  // both sides hear of it at once
  EXPECT_EQ(log, (std::vector<std::string>{"Zone TriggerExit A", "A TriggerExit Zone"}));
  log.clear();
  Destroy(b);  // at the end of the next frame
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Zone TriggerStay B", "B TriggerStay Zone",
                                           "Zone TriggerExit B"}));
  log.clear();
  Step(2);
  EXPECT_TRUE(log.empty());
  a->GetComponent<Collider>()->SetEnabled(true);
  Step();
  EXPECT_EQ(LogOf("Zone"), std::vector<std::string>{"Zone TriggerEnter A"});
}

TEST_F(ContactTest, SolidContactImpulseGrowsWithClosingSpeed) {
  GameObject* ground = Ground();
  auto* groundLog = Record(ground);
  const float speeds[] = {1.f, 2.f, 4.f, 8.f};
  float previous = 0.f;
  for (size_t i = 0; i < std::size(speeds); ++i) {
    SCOPED_TRACE("speed " + std::to_string(speeds[i]));
    GameObject* ball =
        Ball("Ball" + std::to_string(i), {10.f * static_cast<float>(i), 0.7f, 0}, 0.5f, 2.f);
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({0, -speeds[i], 0});
    auto* rec = Record(ball);
    for (int k = 0; k < 40 && rec->enters.empty(); ++k) Step();
    ASSERT_EQ(rec->enters.size(), 1u);
    const Collision& c = rec->enters[0];
    EXPECT_EQ(c.gameObject, ground);
    EXPECT_EQ(c.collider, ground->GetComponent<Collider>());
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_GT(c.normal.y, 0.99f) << "pushes the ball up";
    EXPECT_NEAR(c.relativeVelocity.y, speeds[i], 1e-3f);
    // No bounce: the ground takes the ball's momentum, m * v.
    EXPECT_GT(c.impulse.y, previous);
    EXPECT_NEAR(c.impulse.y, 2.f * speeds[i], 0.25f * 2.f * speeds[i]);
    previous = c.impulse.y;
    // The ground hears of the same contact from its side.
    ASSERT_FALSE(groundLog->enters.empty());
    const Collision& g = groundLog->enters.back();
    EXPECT_EQ(g.gameObject, ball);
    EXPECT_EQ(g.rigidbody, rb);
    EXPECT_FLOAT_EQ(g.impulse.y, -c.impulse.y);
  }
}

TEST_F(ContactTest, KinematicBodyMovedIntoARestingBallSetsItRolling) {
  Ground();
  GameObject* ball = Ball("Ball", {0, 0.5f, 0}, 0.5f, 0.45f);
  auto* ballRb = ball->GetComponent<Rigidbody>();
  Record(ball);
  Step(300);
  EXPECT_TRUE(ballRb->IsSleeping()) << "the ball has come to rest";
  GameObject* pusher = Box("Pusher", {-2, 0.5f, 0}, {0.5f, 0.5f, 2});
  auto* p = pusher->AddComponent<Rigidbody>();
  p->SetIsKinematic(true);
  float fastest = 0.f;
  for (int i = 1; i <= 60; ++i) {
    p->MovePosition({-2.f + 0.03f * static_cast<float>(i), 0.5f, 0});  // 3 m/s
    Step();
    fastest = std::max(fastest, ballRb->velocity().x);
  }
  EXPECT_GT(fastest, 2.f) << "pushed along at about the pusher's speed";
  EXPECT_GT(ball->transform()->position().x, 0.3f);
  EXPECT_FALSE(ballRb->IsSleeping());
  auto l = LogOf("Ball");
  EXPECT_NE(std::find(l.begin(), l.end(), "Ball CollisionEnter Pusher"), l.end());
  // The pusher was moved, not teleported: it ends where the last move put it.
  EXPECT_NEAR(pusher->transform()->position().x, -0.2f, 1e-4f);
}

// Kinematic bodies that stand still for a while, or are moved to where they are, keep their
// boxes and velocities from one step to the next: a move after a rest gives the move's speed, a
// stop gives none, and a body (with the trigger riding on it) put elsewhere after a rest is met
// there, by rays and by a falling ball, and no longer where it stood.
TEST_F(ContactTest, AKinematicBodyResumesFromARestWithItsTrueSpeedAndPlace) {
  Ground();
  GameObject* pusher = Box("Pusher", {-2, 0.5f, 0}, {0.5f, 0.5f, 2});
  auto* p = pusher->AddComponent<Rigidbody>();
  p->SetIsKinematic(true);
  GameObject* sensor = GameObject::Create("Sensor");
  sensor->transform()->SetParent(pusher->transform(), false);
  sensor->transform()->SetLocalPosition({0, 1.5f, 0});
  auto* zone = sensor->AddComponent<SphereCollider>();
  zone->SetRadius(0.5f);
  zone->SetIsTrigger(true);
  Record(sensor);
  Record(pusher);
  float x = -2.f;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (int i = 0; i < 40; ++i) {
      if (round % 2) p->MovePosition({x, 0.5f, 0});  // held where it is by moves
      Step();
    }
    EXPECT_EQ(p->velocity(), Vector3(0.f)) << "at rest";
    EXPECT_EQ(pusher->transform()->position(), Vector3(x, 0.5f, 0));
    EXPECT_EQ(p->angularVelocity(), Vector3(0.f));
    for (int i = 0; i < 10; ++i) {
      x += 0.03f;  // 3 m/s
      p->MovePosition({x, 0.5f, 0});
      Step();
      EXPECT_NEAR(p->velocity().x, 3.f, 1e-3f) << "moving, step " << i;
    }
    Step();
    EXPECT_EQ(p->velocity(), Vector3(0.f)) << "stopped";
  }
  // Put elsewhere after a rest: a ball dropped there passes through the trigger and lands on
  // the pusher.
  Step(40);
  pusher->transform()->SetPosition({6, 0.5f, 0});
  Step(40);
  EXPECT_EQ(p->velocity(), Vector3(0.f)) << "a teleport gives no speed";
  log.clear();
  Ball("Ball", {6, 4, 0}, 0.2f);
  Step(150);
  auto sensed = LogOf("Sensor");
  ASSERT_FALSE(sensed.empty());
  EXPECT_EQ(sensed.front(), "Sensor TriggerEnter Ball");
  EXPECT_EQ(sensed.back(), "Sensor TriggerExit Ball");
  auto pushed = LogOf("Pusher");
  EXPECT_NE(std::find(pushed.begin(), pushed.end(), "Pusher CollisionEnter Ball"), pushed.end());
  // Rays find it where it is put, at once, and no longer where it stood.
  const Vector3 down(0, -1, 0);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({6, 5, 0}, down, hit));
  EXPECT_EQ(hit.gameObject->name, "Sensor") << "the riding trigger above the pusher";
  pusher->transform()->SetPosition({x, 0.5f, 0});
  ASSERT_TRUE(Physics::Raycast({6, 5, 0}, down, hit));
  EXPECT_EQ(hit.gameObject->name, "Ball");
  ASSERT_TRUE(Physics::Raycast({x, 5, 0}, down, hit));
  EXPECT_EQ(hit.gameObject->name, "Sensor");
  EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
}

// A kinematic bar stretched every step through a trigger and into a resting ball: one enter,
// stays while it overlaps, and the ball is pushed by the bar's growing end.
TEST_F(ContactTest, ABarStretchedEveryStepKeepsItsContacts) {
  Ground();
  GameObject* bar = GameObject::Create("Bar");
  bar->transform()->SetPosition({0, 0.5f, 0});
  auto* cap = bar->AddComponent<CapsuleCollider>();
  cap->SetDirection(2);
  cap->SetCenter({0, 0, 0.5f});
  cap->SetHeight(1.f);
  cap->SetRadius(0.1f);
  auto* rb = bar->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  rb->SetUseGravity(false);
  Make("Gate", Kind::StaticTrigger, {0, 0.5f, 2.f});
  GameObject* ball = Ball("Ball", {0, 0.5f, 3.2f}, 0.5f, 0.45f);
  Record(ball);
  Step(100);
  for (int i = 1; i <= 100; ++i) {
    bar->transform()->SetLocalScale({1, 1, 1 + 0.04f * static_cast<float>(i)});  // 2 m/s
    Step();
  }
  auto gate = LogOf("Gate");
  ASSERT_FALSE(gate.empty());
  EXPECT_EQ(gate.front(), "Gate TriggerEnter Bar");
  EXPECT_EQ(std::count(gate.begin(), gate.end(), "Gate TriggerEnter Bar"), 1);
  EXPECT_EQ(std::count(gate.begin(), gate.end(), "Gate TriggerExit Bar"), 0);
  EXPECT_EQ(gate.back(), "Gate TriggerStay Bar");
  auto l = LogOf("Ball");
  EXPECT_EQ(std::count(l.begin(), l.end(), "Ball CollisionEnter Bar"), 1);
  EXPECT_GT(ball->transform()->position().z, 4.5f) << "pushed ahead of the bar's end at 5";
}

TEST_F(ContactTest, ChildColliderContactsReachTheBodysObjectToo) {
  Ground();
  GameObject* car = GameObject::Create("Car");
  car->transform()->SetPosition({0, 1, 0});
  GameObject* bumper = GameObject::Create("Bumper", car->transform());
  bumper->transform()->SetLocalPosition({0, -0.5f, 0});
  bumper->AddComponent<BoxCollider>()->SetSize({1, 0.2f, 1});
  car->AddComponent<Rigidbody>();
  Record(car);
  Record(bumper);
  GameObject* probe = Box("Probe", {0, 0, 0}, {100, 0.02f, 100}, true);  // a floor-level trigger
  auto* probeLog = Record(probe);
  (void)probeLog;
  Step(100);
  auto lc = LogOf("Car"), lb = LogOf("Bumper");
  ASSERT_FALSE(lc.empty());
  ASSERT_FALSE(lb.empty());
  EXPECT_NE(std::find(lc.begin(), lc.end(), "Car CollisionEnter Ground"), lc.end());
  EXPECT_NE(std::find(lb.begin(), lb.end(), "Bumper CollisionEnter Ground"), lb.end());
  EXPECT_NE(std::find(lc.begin(), lc.end(), "Car TriggerEnter Probe"), lc.end());
  auto lp = LogOf("Probe");
  ASSERT_FALSE(lp.empty());
  EXPECT_EQ(lp.front(), "Probe TriggerEnter Bumper");
}

TEST_F(ContactTest, APartTriggerNeverMeetsItsOwnBody) {
  GameObject* body = Ball("Body", {0, 5, 0});
  body->GetComponent<Rigidbody>()->SetUseGravity(false);
  GameObject* sensor = GameObject::Create("Sensor", body->transform());
  auto* s = sensor->AddComponent<SphereCollider>();
  s->SetRadius(2.f);
  s->SetIsTrigger(true);
  Record(body);
  Record(sensor);
  GameObject* other = Make("Other", Kind::StaticSolid, {1.5f, 5, 0});  // inside the sensor only
  (void)other;
  Step(3);
  auto l = LogOf("Sensor");
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l.front(), "Sensor TriggerEnter Other");
  for (const auto& e : log) EXPECT_EQ(e.find("Sensor TriggerEnter Body"), std::string::npos) << e;
  // The trigger rides on the body.
  body->GetComponent<Rigidbody>()->SetVelocity({0, 0, 50});
  Step(20);
  EXPECT_EQ(LogOf("Sensor").back(), "Sensor TriggerExit Other");
}

TEST_F(ContactTest, ABehaviourAddedDuringAContactHearsFromTheNextStep) {
  Ground();
  GameObject* ball = Ball("Ball", {0, 0.5f, 0});
  Step(5);
  EXPECT_TRUE(log.empty());
  Record(ball);
  Step();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "Ball CollisionEnter Ground");
}

// Calls made while contacts are delivered may change the scene; each row is what the zone's
// first trigger entry does, with three bodies entering in the same step.
TEST_F(ContactTest, ContactCallsMayChangeTheScene) {
  struct Case {
    const char* name;
    std::function<void(ContactTest&, GameObject* zone, GameObject* b)> action;
    std::vector<std::string> zoneLog;  // the zone's calls over two steps
  };
  const std::vector<Case> cases = {
      {"destroy another body now",
       [](ContactTest&, GameObject*, GameObject* b) { DestroyImmediate(b); },
       {"Zone TriggerEnter A", "Zone TriggerEnter C", "Zone TriggerStay A", "Zone TriggerStay C"}},
      {"deactivate another body",
       [](ContactTest&, GameObject*, GameObject* b) { b->SetActive(false); },
       {"Zone TriggerEnter A", "Zone TriggerEnter C", "Zone TriggerStay A", "Zone TriggerStay C"}},
      {"disable the zone's own collider",
       [](ContactTest&, GameObject* zone, GameObject*) {
         zone->GetComponent<Collider>()->SetEnabled(false);
       },
       {"Zone TriggerEnter A", "Zone TriggerExit A"}},
      {"destroy the zone now",
       [](ContactTest&, GameObject* zone, GameObject*) { DestroyImmediate(zone); },
       {"Zone TriggerEnter A"}},
      {"move another body away",
       [](ContactTest&, GameObject*, GameObject* b) {
         b->transform()->SetPosition({0, 50, 0});
       },
       {"Zone TriggerEnter A", "Zone TriggerEnter B", "Zone TriggerEnter C", "Zone TriggerStay A",
        "Zone TriggerExit B", "Zone TriggerStay C"}},
      {"destroy every entering body at the end of the frame",
       [](ContactTest&, GameObject*, GameObject*) {},
       {"Zone TriggerEnter A", "Zone TriggerEnter B", "Zone TriggerEnter C", "Zone TriggerExit A",
        "Zone TriggerExit B", "Zone TriggerExit C"}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    log.clear();
    GameObject* zone = Box("Zone", {100.f * static_cast<float>(i), 5, 0}, {6, 1, 1}, true);
    auto* rec = Record(zone);
    GameObject* bodies[3];
    for (int k = 0; k < 3; ++k) {
      bodies[k] = Make(std::string(1, static_cast<char>('A' + k)), Kind::KinematicSolid,
                       {100.f * static_cast<float>(i) - 2.f + 2.f * static_cast<float>(k), 5, 0});
    }
    GameObject* b = bodies[1];
    bool last = i + 1 == cases.size();
    bool done = false;
    rec->onTriggerEnter = [&, zone, b, last](Collider* other) {
      if (last) {
        Destroy(other->gameObject());
        return;
      }
      if (done) return;
      done = true;
      c.action(*this, zone, b);
    };
    Step(2);
    EXPECT_EQ(LogOf("Zone"), c.zoneLog);
    // Clean up what is left of this row.
    for (GameObject* go : engine.objects())
      if (go) Destroy(go);
    Step();
  }
}

TEST_F(ContactTest, ABehaviourDestroyedByAnotherContactCallIsNotCalled) {
  GameObject* zone = Box("Zone", {0, 5, 0}, {1, 1, 1}, true);
  (void)zone;
  GameObject* ball = Make("Ball", Kind::KinematicSolid, {0, 5, 0});  // with one recorder
  ContactRecorder* second = Record(ball);
  ContactRecorder* third = Record(ball);
  third->log = nullptr;
  int thirdCalls = 0;
  third->onTriggerEnter = [&](Collider*) { ++thirdCalls; };
  ball->GetComponent<ContactRecorder>()->onTriggerEnter = [&](Collider*) {
    DestroyImmediate(second);
  };
  Step(2);
  // The first recorder's enter and stay; the second never ran; the third still hears.
  EXPECT_EQ(LogOf("Ball"),
            (std::vector<std::string>{"Ball TriggerEnter Zone", "Ball TriggerStay Zone"}));
  EXPECT_EQ(thirdCalls, 1);
}

}  // namespace
