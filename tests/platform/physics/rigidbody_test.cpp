// Rigidbody on the real Bullet world: force modes, explosions, poses and transforms, mass
// properties, constraints, gravity.
#include <cmath>

#include "tests/platform/physics/physics_fixture.h"

namespace {

// Each test makes bodies, pushes them or sets their state, and compares velocity, pose or mass
// properties with numbers worked out by hand. Pushes are sometimes read back at once and sometimes
// after Step has advanced the fixture's world, which also shows when a change takes effect.
// Gravity is switched off where the push alone is to be measured. ExpectVec compares one axis at a
// time, so its tolerance bounds each component and not the length of the difference. The last test
// does without the fixture because it needs that no world exists.
void ExpectVec(const Vector3& got, const Vector3& want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

TEST_F(PhysicsTest, EachForceModeGivesItsExactVelocityChangeAfterOneStep) {
  struct Case {
    ForceMode mode;
    float mass;
    float step;
    Vector3 change;  // expected velocity change over one step for `a`
  };
  const Vector3 a{3.f, -1.f, 2.f};
  // Force uses both mass and step, Acceleration only the step, Impulse only the mass,
  // VelocityChange neither. Two pairs of mass and step tell them apart: for 2 kg and 0.01 s the
  // factors on `a` are 0.005, 0.01, 0.5 and 1; for 0.5 kg and 0.02 s they are 0.04, 0.02, 2 and 1.
  const Case cases[] = {
      {ForceMode::Force, 2.f, 0.01f, a * 0.01f / 2.f},
      {ForceMode::Force, 0.5f, 0.02f, a * 0.02f / 0.5f},
      {ForceMode::Acceleration, 2.f, 0.01f, a * 0.01f},
      {ForceMode::Acceleration, 0.5f, 0.02f, a * 0.02f},
      {ForceMode::Impulse, 2.f, 0.01f, a / 2.f},
      {ForceMode::Impulse, 0.5f, 0.02f, a / 0.5f},
      {ForceMode::VelocityChange, 2.f, 0.01f, a},
      {ForceMode::VelocityChange, 0.5f, 0.02f, a},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE("case " + std::to_string(i));
    // The step length is set both in the fixture and in Time, so that the simulated step agrees
    // with the one in the expected value.
    step = c.step;
    Time::SetFixedDeltaTime(c.step);
    // Balls of earlier cases stay in the world, so each new one starts 10 units further along x,
    // clear of contacts.
    GameObject* go =
        Ball("b" + std::to_string(i), {10.f * static_cast<float>(i), 5, 0}, 0.5f, c.mass);
    auto* rb = go->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    // Starting from a velocity other than zero shows that the push is added to it and does not
    // replace it.
    rb->SetVelocity({1, 0, 0});
    rb->AddForce(a, c.mode);
    Step();
    ExpectVec(rb->velocity(), Vector3(1, 0, 0) + c.change, 1e-5f);
    Step();  // forces last one step; impulses are not applied twice
    ExpectVec(rb->velocity(), Vector3(1, 0, 0) + c.change, 1e-5f);
  }
}

TEST_F(PhysicsTest, ForcesWithGravityAddToTheFall) {
  GameObject* go = Ball("b", {0, 5, 0}, 0.5f, 2.f);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->AddForce({0, 10, 0});  // 10 N up on 2 kg: 5 m/s^2 against 9.81
  Step();
  // The mass divides only the applied force; gravity is already an acceleration. That leaves 5 -
  // 9.81 = -4.81 m/s^2 for one step.
  EXPECT_NEAR(rb->velocity().y, (5.f - 9.81f) * step, 1e-5f);
}

TEST_F(PhysicsTest, KinematicBodiesIgnoreForces) {
  GameObject* go = Ball("k", {0, 5, 0});
  auto* rb = go->GetComponent<Rigidbody>();
  // Gravity stays on here, so the unchanged position after three steps also shows that a kinematic
  // body does not fall.
  rb->SetIsKinematic(true);
  rb->AddForce({0, 100, 0}, ForceMode::VelocityChange);
  rb->AddForce({0, 100, 0});
  Step(3);
  ExpectVec(go->transform()->position(), {0, 5, 0});
}

TEST_F(PhysicsTest, ExplosionPushesAwayFromItsCentreFallingOffToItsRadius) {
  struct Case {
    Vector3 offset;  // of the body from the centre
    float upwards;
    float expectedSpeed;  // force 10, radius 4, impulse on 1 kg: 10 * (1 - d / 4)
  };
  // Worked case: at offset 2 the speed is 10 * (1 - 2 / 4) = 5. The lifted case expects the same
  // 5, so the lift turns the push but leaves the falloff distance alone; measured from a centre
  // lowered by 1, the distance would be 2.24 and the speed about 4.4.
  const Case cases[] = {
      {{1, 0, 0}, 0.f, 7.5f},   {{0, 0, -2}, 0.f, 5.f},
      {{0, 3, 0}, 0.f, 2.5f},   {{5, 0, 0}, 0.f, 0.f},  // beyond the radius: nothing
      {{0, 0, 4.5f}, 0.f, 0.f}, {{2, 0, 0}, 1.f, 5.f},  // lifted: the push has an upward part
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE("case " + std::to_string(i));
    const Vector3 centre{100.f * static_cast<float>(i), 20, 0};
    GameObject* go = Ball("e" + std::to_string(i), centre + c.offset);
    auto* rb = go->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->AddExplosionForce(10.f, centre, 4.f, c.upwards, ForceMode::Impulse);
    // Read without a Step: an impulse changes the velocity during the call itself.
    Vector3 v = rb->velocity();
    EXPECT_NEAR(Vec3::Magnitude(v), c.expectedSpeed, 1e-4f);
    // A body out of reach has zero velocity and so no direction to check.
    if (c.expectedSpeed > 0.f) {
      EXPECT_GT(Vec3::Dot(v, c.offset), 0.f) << "pushed away from the centre";
      if (c.upwards > 0.f) {
        EXPECT_GT(v.y, 0.f);
      }
    }
  }
}

TEST_F(PhysicsTest, ExplosionWithZeroRadiusPushesAtAnyDistance) {
  GameObject* go = Ball("far", {0, 0, 50});
  auto* rb = go->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  // With radius 0 there is no falloff: at distance 50 the body still gets the full 3, straight
  // along the line from the centre.
  rb->AddExplosionForce(3.f, {0, 0, 0}, 0.f, 0.f, ForceMode::VelocityChange);
  ExpectVec(rb->velocity(), {0, 0, 3});
}

TEST_F(PhysicsTest, PosesAreWrittenToTransformsAndCodeMovesAreTaken) {
  GameObject* go = Ball("b", {0, 10, 0});
  auto* rb = go->GetComponent<Rigidbody>();
  Step(10);
  float y = go->transform()->position().y;
  EXPECT_LT(y, 10.f) << "the fall reaches the transform";
  EXPECT_NEAR(rb->position().y, y, 1e-5f);
  // Taken before the move, because the next Step adds gravity to it.
  Vector3 v = rb->velocity();
  go->transform()->SetPosition({5, 20, 0});  // moved by code between steps
  Step();
  EXPECT_NEAR(go->transform()->position().x, 5.f, 1e-5f);
  // The velocity is updated first and the position then moves by the new velocity. With a step of
  // 0.01 and v.y near -0.981, that gives 20 + (-0.981 - 0.0981) * 0.01, about 19.989.
  EXPECT_NEAR(go->transform()->position().y, 20.f + (v.y - 9.81f * step) * step, 1e-4f)
      << "a teleport keeps the velocity";
}

TEST_F(PhysicsTest, ChildBodiesAreWrittenAfterTheirParents) {
  GameObject* parent = Ball("parent", {0, 10, 0});
  GameObject* child = Ball("child", {3, 10, 0});
  child->transform()->SetParent(parent->transform());
  parent->GetComponent<Rigidbody>()->SetUseGravity(false);
  parent->GetComponent<Rigidbody>()->SetVelocity({0, 0, 10});
  child->GetComponent<Rigidbody>()->SetUseGravity(false);
  // Ten steps of 0.01 s at 10 m/s move the parent 1 along z. If a child were written before its
  // parent, the parent's own write would then carry it along by that step's 0.1, far outside the
  // tolerance.
  Step(10);
  // Each body moves by its own velocity in the world, whatever the hierarchy.
  ExpectVec(parent->transform()->position(), {0, 10, 1}, 1e-3f);
  ExpectVec(child->transform()->position(), {3, 10, 0}, 1e-3f);
}

TEST_F(PhysicsTest, ChildCollidersMakeOneCompoundBody) {
  GameObject* body = GameObject::Create("body");
  body->transform()->SetPosition({0, 10, 0});
  for (float x : {1.f, 3.f}) {
    GameObject* part = GameObject::Create("part", body->transform());
    part->transform()->SetLocalPosition({x, 0, 0});
    part->AddComponent<SphereCollider>()->SetRadius(0.5f);
  }
  auto* rb = body->AddComponent<Rigidbody>();
  // Two equal spheres at x = 1 and x = 3 balance at x = 2. This value is in the body's space; the
  // world one adds the body's height of 10.
  ExpectVec(rb->centerOfMass(), {2, 0, 0});
  ExpectVec(rb->worldCenterOfMass(), {2, 10, 0});
  EXPECT_EQ(world.bodyCount(), 1u);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(
        body->transform()->GetChild(i)->gameObject()->GetComponent<Collider>()->attachedRigidbody(),
        rb);
  // A centre set by hand replaces the computed one until the reset, which works it out from the
  // colliders again.
  rb->SetCenterOfMass({0, 0, 0});
  ExpectVec(rb->worldCenterOfMass(), {0, 10, 0});
  rb->ResetCenterOfMass();
  ExpectVec(rb->worldCenterOfMass(), {2, 10, 0});
  // A push through the centre of mass moves without turning.
  rb->SetUseGravity(false);
  rb->AddForceAtPosition({0, 0, 5}, rb->worldCenterOfMass(), ForceMode::Impulse);
  Step(10);
  ExpectVec(rb->angularVelocity(), {0, 0, 0});
  // At 1 kg the impulse of 5 gives 5 m/s, or 0.5 in ten steps of 0.01 s, so the bound leaves some
  // slack.
  EXPECT_GT(body->transform()->position().z, 0.4f);
}

TEST_F(PhysicsTest, ForceAtAPointSpinsUnlessRotationIsFrozen) {
  for (bool frozen : {false, true}) {
    SCOPED_TRACE(frozen ? "frozen" : "free");
    GameObject* go = Ball(frozen ? "f" : "s", {frozen ? 10.f : 0.f, 5, 0});
    auto* rb = go->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetFreezeRotation(frozen);
    // The point lies 0.5 above the centre, so the impulse of 2 along z has a moment of 0.5 * 2 = 1
    // about +x. Freezing must cancel that turn but keep the full 2 m/s of forward speed.
    rb->AddForceAtPosition({0, 0, 2}, go->transform()->position() + Vector3(0, 0.5f, 0),
                           ForceMode::Impulse);
    Step();
    EXPECT_NEAR(rb->velocity().z, 2.f, 1e-4f);
    if (frozen) {
      ExpectVec(rb->angularVelocity(), {0, 0, 0});
    } else {
      EXPECT_GT(rb->angularVelocity().x, 1.f) << "top pushed forward turns about +x";
    }
  }
}

TEST_F(PhysicsTest, InertiaTensorIsComputedSetAndReset) {
  GameObject* go = Ball("b", {0, 5, 0}, 0.5f, 2.f);
  auto* rb = go->GetComponent<Rigidbody>();
  const float solid = 0.4f * 2.f * 0.25f;  // 2/5 m r^2
  ExpectVec(rb->inertiaTensor(), Vector3(solid));
  rb->SetInertiaTensor({1, 1, 1});
  rb->SetUseGravity(false);
  rb->AddTorque({0, 2, 0}, ForceMode::Impulse);
  // An angular impulse of 2 on an inertia of 1 gives 2 rad/s, and does so without a Step.
  EXPECT_NEAR(rb->angularVelocity().y, 2.f, 1e-4f);
  rb->ResetInertiaTensor();
  ExpectVec(rb->inertiaTensor(), Vector3(solid));
  // The spin is cleared first, or the second torque would add to the 2 rad/s already there. With
  // the computed inertia of 0.2 the same impulse then gives 10 rad/s.
  rb->SetAngularVelocity({0, 0, 0});
  rb->AddTorque({0, 2, 0}, ForceMode::Impulse);
  EXPECT_NEAR(rb->angularVelocity().y, 2.f / solid, 1e-3f);
  EXPECT_THROW(rb->SetMass(0.f), std::invalid_argument);
  // A single zero axis is enough for the whole tensor to be refused.
  EXPECT_THROW(rb->SetInertiaTensor({1, 0, 1}), std::invalid_argument);
}

TEST_F(PhysicsTest, DragSlowsByItsRatePerStep) {
  GameObject* go = Ball("b", {0, 5, 0});
  auto* rb = go->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetDrag(2.f);
  rb->SetVelocity({10, 0, 0});
  Step();
  // The drag factor is linear in the step: at 0.01 s, 10 * (1 - 0.02) = 9.8. An exponential decay
  // would give 9.802, which the tolerance tells apart.
  EXPECT_NEAR(rb->velocity().x, 10.f * (1.f - 2.f * step), 1e-4f);
}

TEST_F(PhysicsTest, GravityIsTheWorldsAndCanBeSwitchedPerBody) {
  ExpectVec(Physics::gravity(), {0, -9.81f, 0});
  GameObject* a = Ball("a", {0, 5, 0});
  GameObject* b = Ball("b", {5, 5, 0});
  b->GetComponent<Rigidbody>()->SetUseGravity(false);
  // Changed after the bodies were made, so bodies already in the world must follow the new value.
  Physics::SetGravity({0, -2, 0});
  Step();
  EXPECT_NEAR(a->GetComponent<Rigidbody>()->velocity().y, -2.f * step, 1e-5f);
  EXPECT_FLOAT_EQ(b->GetComponent<Rigidbody>()->velocity().y, 0.f);
}

TEST_F(PhysicsTest, SleepingBodiesWakeOnForces) {
  GameObject* go = Ball("b", {0, 5, 0});
  auto* rb = go->GetComponent<Rigidbody>();
  Step();
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  float y = go->transform()->position().y;
  Step(5);
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_FLOAT_EQ(go->transform()->position().y, y);
  rb->AddForce({0, 1, 0}, ForceMode::VelocityChange);
  // The push wakes the body at once, before any step runs.
  EXPECT_FALSE(rb->IsSleeping());
  Step();
  EXPECT_GT(go->transform()->position().y, y);
}

TEST_F(PhysicsTest, ABodyKeepsItsVelocityBetweenWorlds) {
  engine.RemoveSystem(&world);
  Rigidbody* rb = nullptr;
  {
    // The ball made below joins this world because it is the current one; the fixture's world must
    // stay empty.
    PhysicsWorld other;  // becomes current, then goes away
    GameObject* go = Ball("b", {0, 5, 0});
    rb = go->GetComponent<Rigidbody>();
    EXPECT_EQ(other.bodyCount(), 1u);
    EXPECT_EQ(world.bodyCount(), 0u);
    rb->SetVelocity({1, 2, 3});
  }
  EXPECT_EQ(PhysicsWorld::Current(), &world);
  // The body belongs to no world at this point, so the velocity has to come from the Rigidbody
  // itself.
  ExpectVec(rb->velocity(), {1, 2, 3});
  rb->SetEnabled(false);
  rb->SetEnabled(true);  // joins the current world
  EXPECT_EQ(world.bodyCount(), 1u);
  ExpectVec(rb->velocity(), {1, 2, 3});
  // Puts back the system taken out at the start, so the fixture ends as it began.
  engine.AddSystem(&world);
}

TEST(PhysicsFacade, WithoutAWorldNothingIsHitAndGravityIsTheDefault) {
  // A world left current by another test would make the checks below meaningless, so the test
  // stops here.
  ASSERT_EQ(PhysicsWorld::Current(), nullptr);
  RaycastHit hit;
  // A marker value: it must survive the call, since a miss leaves the hit untouched.
  hit.distance = -1;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_FLOAT_EQ(hit.distance, -1.f);
  ExpectVec(Physics::gravity(), {0, -9.81f, 0});
  EXPECT_THROW(Physics::SetGravity({0, -1, 0}), std::logic_error) << "a setting nobody would keep";
}

}  // namespace
