// Physic materials: how two surfaces combine, and what Bullet makes of the combined bounce and
// friction (a ball dropped on a floor, a box sliding on it, a compound body whose children have
// different surfaces).
#include <gtest/gtest.h>

#include "platform/physics/physic_material.h"
#include "tests/platform/physics/physics_fixture.h"

namespace {

using Mode = PhysicMaterialCombine;

PhysicMaterial Surface(float bounciness, Mode bounce = Mode::Average, float friction = 0.36f,
                       Mode grip = Mode::Average) {
  PhysicMaterial m;
  m.bounciness = bounciness;
  m.bounceCombine = bounce;
  m.friction = friction;
  m.frictionCombine = grip;
  return m;
}

struct CombineCase {
  float a;
  Mode modeA;
  float b;
  Mode modeB;
  float expected;
};

TEST(PhysicMaterial, TheHigherRankedModeCombinesBothWays) {
  const CombineCase cases[] = {
      {0.2f, Mode::Average, 0.6f, Mode::Average, 0.4f},
      {0.2f, Mode::Minimum, 0.6f, Mode::Average, 0.2f},
      {0.5f, Mode::Multiply, 0.6f, Mode::Minimum, 0.3f},
      {0.2f, Mode::Average, 0.6f, Mode::Multiply, 0.12f},
      {0.8f, Mode::Maximum, 0.1f, Mode::Multiply, 0.8f},
      {0.f, Mode::Average, 0.6f, Mode::Maximum, 0.6f},
  };
  for (const CombineCase& c : cases) {
    EXPECT_FLOAT_EQ(CombinePhysicValues(c.a, c.modeA, c.b, c.modeB), c.expected);
    EXPECT_FLOAT_EQ(CombinePhysicValues(c.b, c.modeB, c.a, c.modeA), c.expected);
  }
  // Friction and bounciness combine each by its own mode.
  const PhysicMaterial ball = Surface(0.6f, Mode::Maximum, 0.5f, Mode::Average);
  const PhysicMaterial grass = Surface(0.f, Mode::Average, 0.9f, Mode::Minimum);
  EXPECT_FLOAT_EQ(PhysicMaterial::CombinedBounciness(ball, grass), 0.6f);
  EXPECT_FLOAT_EQ(PhysicMaterial::CombinedFriction(ball, grass), 0.5f);
}

class Materials : public PhysicsTest {
 protected:
  // A static floor whose top is at y = 0.
  GameObject* Floor(const PhysicMaterial& m, float x = 0) {
    GameObject* f = Box("Floor", {x, -0.5f, 0}, {4, 1, 4});
    f->GetComponent<BoxCollider>()->SetMaterial(m);
    return f;
  }
  // A ball of radius 0.1 over the floor at x, falling at `speed` without gravity.
  Rigidbody* Drop(const PhysicMaterial& m, float speed, float x = 0) {
    GameObject* b = Ball("Ball", {x, 0.4f, 0}, 0.1f, 0.43f);
    b->GetComponent<SphereCollider>()->SetMaterial(m);
    auto* rb = b->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({0, -speed, 0});
    return rb;
  }
  // Steps until the ball has left the floor again (or 1 s); its vertical speed then.
  float Rebound(Rigidbody* rb) {
    for (int i = 0; i < 100 && rb->velocity().y < 0; ++i) Step();
    Step();
    return rb->velocity().y;
  }
};

struct BounceCase {
  const char* what;
  PhysicMaterial ball, floor;
  float speed;
  float kept;  // share of the impact speed the ball leaves with
};

TEST_F(Materials, ABallKeepsTheCombinedBounceOfItsImpactSpeed) {
  const BounceCase cases[] = {
      {"plain surfaces", Surface(0), Surface(0), 6, 0},
      {"averaged", Surface(0.8f), Surface(0), 6, 0.4f},
      {"the ball's maximum", Surface(0.6f, Mode::Maximum), Surface(0), 6, 0.6f},
      {"the floor's minimum", Surface(0.5f), Surface(0.9f, Mode::Minimum), 6, 0.5f},
      {"fully elastic", Surface(1), Surface(1), 6, 1},
      {"under the bounce threshold", Surface(0.8f, Mode::Maximum), Surface(0), 1.5f, 0},
  };
  for (const BounceCase& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* floor = Floor(c.floor);
    Rigidbody* ball = Drop(c.ball, c.speed);
    EXPECT_NEAR(Rebound(ball), c.kept * c.speed, 0.03f * c.speed);
    Destroy(ball->gameObject());
    Destroy(floor);
    Step();
  }
}

TEST_F(Materials, AMaterialChangeActsOnTheNextContacts) {
  Floor(Surface(0));
  Rigidbody* ball = Drop(Surface(0), 5);
  ball->GetComponent<SphereCollider>()->SetMaterial(Surface(1, Mode::Maximum));
  EXPECT_NEAR(Rebound(ball), 5, 0.15f);
  // Out of range values are kept in range.
  auto* c = ball->GetComponent<SphereCollider>();
  c->SetMaterial(Surface(1.7f, Mode::Average, -0.2f));
  EXPECT_FLOAT_EQ(c->material().bounciness, 1);
  EXPECT_FLOAT_EQ(c->material().friction, 0);
  c->SetMaterial(Surface(-0.5f));
  EXPECT_FLOAT_EQ(c->material().bounciness, 0);
}

// A box sliding on the floor slows by the combined friction times g.
TEST_F(Materials, ASlidingBoxSlowsByTheCombinedFriction) {
  const struct {
    PhysicMaterial box, floor;
    float mu;
  } cases[] = {
      {Surface(0), Surface(0), 0.36f},
      {Surface(0, Mode::Average, 0.8f), Surface(0, Mode::Average, 0.2f), 0.5f},
      {Surface(0, Mode::Average, 0.6f), Surface(0, Mode::Average, 0.f, Mode::Minimum), 0.f},
      {Surface(0, Mode::Maximum, 0.1f, Mode::Maximum), Surface(0, Mode::Average, 0.7f), 0.7f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mu);
    GameObject* floor = Floor(c.floor);
    GameObject* box = Box("Slider", {0, 0.1f, 0}, {0.2f, 0.2f, 0.2f});
    box->GetComponent<BoxCollider>()->SetMaterial(c.box);
    auto* rb = box->AddComponent<Rigidbody>();
    rb->SetFreezeRotation(true);
    Step(20);  // settled on the floor
    rb->SetVelocity({3, 0, 0});
    Step();
    const float v0 = rb->velocity().x;
    Step(30);
    EXPECT_NEAR(rb->velocity().x, v0 - c.mu * 9.81f * 30 * step, 0.05f);
    Destroy(box);
    Destroy(floor);
    Step();
  }
}

// Each child of a compound body meets others with its own surface.
TEST_F(Materials, TheChildrenOfACompoundBodyKeepTheirOwnSurfaces) {
  GameObject* platform = GameObject::Create("Platform");
  platform->AddComponent<Rigidbody>()->SetIsKinematic(true);
  for (float x : {-1.f, 1.f}) {
    GameObject* part = Box(x < 0 ? "Bouncy" : "Dull", {x, -0.5f, 0}, {1, 1, 1});
    part->transform()->SetParent(platform->transform());
    part->GetComponent<BoxCollider>()->SetMaterial(x < 0 ? Surface(0.9f, Mode::Maximum)
                                                         : Surface(0));
  }
  Rigidbody* onBouncy = Drop(Surface(0), 5, -1);
  Rigidbody* onDull = Drop(Surface(0), 5, 1);
  for (int i = 0; i < 100 && (onBouncy->velocity().y < 0 || onDull->velocity().y < 0); ++i) Step();
  EXPECT_NEAR(onBouncy->velocity().y, 0.9f * 5, 0.2f);
  EXPECT_NEAR(onDull->velocity().y, 0, 0.05f);
}

}  // namespace
