// Ray casts and layers on the real Bullet world.
#include <cmath>

#include "platform/physics/layer_mask.h"
#include "tests/platform/physics/physics_fixture.h"

namespace {

TEST(LayerMaskTest, BuiltInLayersHaveTheirNames) {
  struct Case {
    const char* name;
    int layer;
  };
  for (const Case& c :
       {Case{"Default", 0}, Case{"TransparentFX", 1}, Case{"Ignore Raycast", 2}, Case{"Water", 4},
        Case{"UI", 5}, Case{"empty", 6}, Case{"nothing", -1}, Case{"", -1}}) {
    EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
    if (c.layer >= 0) {
      EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
    }
  }
  EXPECT_EQ(LayerMask::GetMask({"UI", "empty", "nothing"}), (1 << 5) | (1 << 6));
  EXPECT_EQ(LayerMask::LayerToName(40), "");
  EXPECT_THROW(LayerMask::SetLayerName(5, "Buttons"), std::invalid_argument);
  EXPECT_THROW(LayerMask::SetLayerName(32, "x"), std::invalid_argument);
  LayerMask::SetLayerName(9, "Ball");
  EXPECT_EQ(LayerMask::NameToLayer("Ball"), 9);
  LayerMask::SetLayerName(9, "");
  EXPECT_EQ(LayerMask::NameToLayer("Ball"), -1);
  LayerMask m = LayerMask::GetMask({"Default", "UI"});
  EXPECT_TRUE(m.Contains(5));
  EXPECT_FALSE(m.Contains(6));
  EXPECT_FALSE(m.Contains(-1));
}

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class RaycastTest : public PhysicsTest {
 protected:
  RaycastTest() {
    // Along +z from the origin: a "Ignore Raycast" box at 2, a UI trigger at 3, a wall at 5
    // and a sphere on "Water" at 10.
    Put(Box("Ignored", {0, 0, 2}, {1, 1, 0.2f}), 2);
    Put(Box("Button", {0, 0, 3}, {1, 1, 0.2f}, /*trigger=*/true), 5);
    Put(Box("Wall", {0, 0, 5}, {1, 1, 0.2f}), 0);
    GameObject* ball = Ball("Ball", {0, 0, 10}, 0.5f);
    ball->GetComponent<Rigidbody>()->SetIsKinematic(true);
    Put(ball, 4);
  }
  static void Put(GameObject* go, int layer) { go->layer = layer; }
};

TEST_F(RaycastTest, ClosestHitWithinLengthAndMask) {
  struct Case {
    float maxDistance;
    int mask;
    const char* hit;  // null: no hit
    float distance;
  };
  const int all = Physics::kAllLayers;
  const Case cases[] = {
      {Physics::kInfinity, all, "Ignored", 1.9f},
      {Physics::kInfinity, Physics::kDefaultRaycastLayers, "Button", 2.9f},  // triggers are hit
      {Physics::kInfinity, LayerMask::GetMask({"Default"}), "Wall", 4.9f},
      {4.8f, LayerMask::GetMask({"Default"}), nullptr, 0},
      {5.f, LayerMask::GetMask({"Default"}), "Wall", 4.9f},
      {Physics::kInfinity, LayerMask::GetMask({"Water"}), "Ball", 9.5f},
      {Physics::kInfinity, LayerMask::GetMask({"empty"}), nullptr, 0},
      {1.f, all, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hit ? c.hit : "nothing") + " within " +
                 std::to_string(c.maxDistance));
    RaycastHit hit;
    bool got = Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, c.maxDistance, c.mask);
    ASSERT_EQ(got, c.hit != nullptr);
    EXPECT_EQ(Physics::Raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance, c.mask), got);
    if (!got) continue;
    EXPECT_EQ(hit.gameObject->name, c.hit);
    EXPECT_EQ(hit.collider, hit.gameObject->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
  }
}

TEST_F(RaycastTest, LayerChangesTakeEffectAtOnce) {
  RaycastHit hit;
  const int mask = LayerMask::GetMask({"Default", "UI"});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50, mask));
  EXPECT_EQ(hit.gameObject->name, "Button");
  GameObject* button = hit.gameObject;
  button->layer = 6;  // a cooled-down button: not pressable
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50, mask));
  EXPECT_EQ(hit.gameObject->name, "Wall");
  button->layer = 5;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50, mask));
  EXPECT_EQ(hit.gameObject, button);
}

TEST_F(RaycastTest, NewMovedAndDisabledCollidersAreSeenAtOnce) {
  const int mask = LayerMask::GetMask({"Default"});
  RaycastHit hit;
  GameObject* near = Box("Near", {0, 0, 4}, {1, 1, 0.2f});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50, mask));
  EXPECT_EQ(hit.gameObject, near);
  near->transform()->SetPosition({0, 0, 1});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50, mask));
  EXPECT_NEAR(hit.distance, 0.9f, 1e-3f);
  near->GetComponent<Collider>()->SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50, mask));
  EXPECT_EQ(hit.gameObject->name, "Wall");
  near->SetActive(true);
  near->GetComponent<Collider>()->SetEnabled(true);
  GameObject* wall = hit.gameObject;
  wall->SetActive(false);
  near->SetActive(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50, mask));
}

// Rays share one sync of the world until something changes: a body the step moved, a resized
// collider and a trigger riding on a moved body are all where the next ray looks.
TEST_F(RaycastTest, RaysSeeWhatTheStepMovedAndWhatWasResized) {
  const int mask = LayerMask::GetMask({"Default"});
  RaycastHit hit;
  GameObject* falling = Ball("Falling", {0, 3, 4}, 0.5f);  // above the ray, falls through it
  GameObject* rider = Box("Rider", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, /*trigger=*/true);
  rider->transform()->SetParent(falling->transform(), false);
  const Vector3 down{0, -1, 0};
  for (int i = 0; i < 2; ++i) {  // the second ray, with nothing changed, agrees
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50, mask));
    EXPECT_EQ(hit.gameObject->name, "Wall");
  }
  float before = 0;
  ASSERT_TRUE(Physics::Raycast({0, 10, 4}, down, hit, 50, mask));
  before = hit.distance;
  int steps = 0;
  while (falling->transform()->position().y > 0.2f && steps < 200) {
    Step();
    ++steps;
  }
  ASSERT_LT(steps, 200);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50, mask));
  EXPECT_EQ(hit.gameObject, falling);
  ASSERT_TRUE(Physics::Raycast({0, 10, 4}, down, hit, 50, mask | (1 << 0)));
  EXPECT_GT(hit.distance, before + 2.f);
  // The trigger riding on the ball is found with it (a ray that takes the trigger's layer).
  rider->layer = 5;
  ASSERT_TRUE(Physics::Raycast({0, 10, 4}, down, hit, 50, LayerMask::GetMask({"UI"})));
  EXPECT_EQ(hit.gameObject, rider);
  falling->GetComponent<SphereCollider>()->SetRadius(0.05f);
  falling->GetComponent<Rigidbody>()->SetIsKinematic(true);
  ASSERT_TRUE(Physics::Raycast({0.2f, 0, 0}, {0, 0, 1}, hit, 50, mask));
  EXPECT_EQ(hit.gameObject->name, "Wall") << "the shrunk ball still took the ray";
}

// Colliders whose object is stretched step by step (the player's limb bars) take each new size:
// on a kinematic body, static, and a trigger riding on its body; capsule, box and sphere.
TEST_F(RaycastTest, CollidersStretchedEveryStepTakeTheirNewSize) {
  enum class Owner { Body, Static, RidingTrigger };
  enum class Shape { Capsule, Box, Sphere };
  struct Case {
    const char* name;
    Owner owner;
    Shape shape;
    float probeZ;         // where a ray across the stretched shape looks
    float before, after;  // the distance it hits at before and after the stretch (0: no hit)
  };
  const Case cases[] = {
      {"bar", Owner::Body, Shape::Capsule, 2.5f, 0.f, 1.9f},
      {"post", Owner::Static, Shape::Box, 2.5f, 0.f, 1.9f},
      {"zone", Owner::RidingTrigger, Shape::Box, 2.5f, 0.f, 1.9f},
      {"blob", Owner::Body, Shape::Sphere, 0.f, 1.9f, 1.7f},
  };
  std::vector<GameObject*> objects;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    GameObject* go = GameObject::Create(c.name);
    go->transform()->SetPosition({20.f + 5.f * static_cast<float>(i), 0, 0});
    if (c.shape == Shape::Capsule) {
      auto* cap = go->AddComponent<CapsuleCollider>();
      cap->SetDirection(2);
      cap->SetCenter({0, 0, 0.5f});
      cap->SetHeight(1.f);
      cap->SetRadius(0.1f);
    } else if (c.shape == Shape::Box) {
      auto* box = go->AddComponent<BoxCollider>();
      box->SetCenter({0, 0, 0.5f});
      box->SetSize({0.2f, 0.2f, 1.f});
      box->SetIsTrigger(c.owner == Owner::RidingTrigger);
    } else {
      go->AddComponent<SphereCollider>()->SetRadius(0.1f);
    }
    if (c.owner != Owner::Static) {
      auto* rb = go->AddComponent<Rigidbody>();
      rb->SetIsKinematic(true);
      rb->SetUseGravity(false);
    }
    objects.push_back(go);
  }
  auto probe = [&](size_t i) {
    RaycastHit hit;
    Vector3 from = objects[i]->transform()->position() + Vector3(2, 0, cases[i].probeZ);
    if (!Physics::Raycast(from, {-1, 0, 0}, hit, 3.f, Physics::kAllLayers)) return 0.f;
    EXPECT_EQ(hit.gameObject, objects[i]) << cases[i].name;
    return hit.distance;
  };
  Step();
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_NEAR(probe(i), cases[i].before, 0.02f) << cases[i].name;
  for (int s = 1; s <= 20; ++s) {
    for (GameObject* go : objects)
      go->transform()->SetLocalScale({1, 1, 1 + 0.1f * static_cast<float>(s)});
    if (s % 2) Step();  // the other half are seen by the rays' own sync
    if (s == 10) {
      EXPECT_EQ(probe(0), 0.f) << "not yet grown past the probe";
    }
  }
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_NEAR(probe(i), cases[i].after, 0.02f) << cases[i].name;
}

// Boxes turned any way are met on the face the ray enters by, with that face's normal; a ray
// that starts inside a box passes it, and one that runs beside it misses it.
TEST_F(RaycastTest, TurnedBoxesAreMetOnTheFaceTheRayEnters) {
  GameObject* box = Box("Turned", {20, 0, 5}, {2, 2, 2});
  box->transform()->SetRotation(Quat::Euler(0, 30, 0));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({20, 0, 0}, {0, 0, 1}, hit, 50, Physics::kAllLayers));
  EXPECT_EQ(hit.gameObject, box);
  EXPECT_NEAR(hit.distance, 5.f - 1.f / std::cos(glm::radians(30.f)), 1e-3f);
  ExpectNear(hit.normal, {-0.5f, 0, -std::cos(glm::radians(30.f))});
  ExpectNear(hit.point, Vector3(20, 0, 0) + Vector3(0, 0, hit.distance));
  // From inside, outwards: nothing else lies that way.
  EXPECT_FALSE(Physics::Raycast({20, 0, 5}, {1, 0, 0}, hit, 50, Physics::kAllLayers));
  // Beside it, past the corner that the turn brought out to x = 21.37.
  EXPECT_FALSE(Physics::Raycast({21.4f, 0, 0}, {0, 0, 1}, hit, 50, Physics::kAllLayers));
  ASSERT_TRUE(Physics::Raycast({21.3f, 0, 0}, {0, 0, 1}, hit, 50, Physics::kAllLayers));
  EXPECT_EQ(hit.gameObject, box);
}

TEST_F(RaycastTest, ARayStartingInsideAColliderPassesIt) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit, 50, Physics::kAllLayers));
  EXPECT_EQ(hit.gameObject->name, "Wall") << "the ball the ray starts in is not hit";
  EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);
}

TEST_F(RaycastTest, CompoundChildrenReportTheirOwnColliderAndLayer) {
  GameObject* body = GameObject::Create("Body");
  body->transform()->SetPosition({5, 0, 0});
  GameObject* front = GameObject::Create("Front", body->transform());
  front->transform()->SetLocalPosition({0, 0, -1});
  front->AddComponent<SphereCollider>()->SetRadius(0.25f);
  front->layer = 5;
  GameObject* back = GameObject::Create("Back", body->transform());
  back->transform()->SetLocalPosition({0, 0, 1});
  back->AddComponent<SphereCollider>()->SetRadius(0.25f);
  auto* rb = body->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({5, 0, -5}, {0, 0, 1}, hit, 50, Physics::kAllLayers));
  EXPECT_EQ(hit.gameObject, front);
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_EQ(hit.transform, body->transform());
  EXPECT_NEAR(hit.distance, 3.75f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({5, 0, -5}, {0, 0, 1}, hit, 50, LayerMask::GetMask({"Default"})));
  EXPECT_EQ(hit.gameObject, back);
  EXPECT_NEAR(hit.distance, 5.75f, 1e-3f);
}

TEST_F(RaycastTest, AZeroDirectionHitsNothing) {
  RaycastHit hit;
  hit.distance = -1;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
  EXPECT_FLOAT_EQ(hit.distance, -1.f) << "hit untouched";
}

}  // namespace
