// The figures' ragdoll switch on real Bullet bodies, and the stepping gait of the foot targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bodies/ik_legs_control.h"
#include "bodies/ragdoll_activator.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "tests/support/log_capture.h"

namespace {

// Three unjointed capsule bones hang under a figure 1 m above a floor whose top is at y = 0. The
// activator gets their bodies by hand, so the index in its list is the order of creation: 0 chest,
// 1 hips, 2 shins. Tests switch the bodies through the activator and read them back with Body()
// and ColliderOn().
class Ragdoll : public testing::Test {
 protected:
  Ragdoll() {
    engine.time().fixedDeltaTime = 0.01f;
    engine.AddSystem(&world);
    GameObject* floor = GameObject::Create("Grass");
    floor->transform()->SetPosition({0, -0.1f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({20, 0.2f, 20});
    figure = GameObject::Create("Figure");
    figure->transform()->SetPosition({0, 1, 0});
    activator = figure->AddComponent<RagdollActivator>();
    // With the figure at y = 1 these become world heights 1.9, 1.4 and 0.7, so every bone starts
    // clear of the floor. The 1.9 expected in the tests is the chest's.
    const float heights[] = {0.9f, 0.4f, -0.3f};  // chest, hips, shins (local)
    for (float h : heights) {
      GameObject* bone = GameObject::Create("Bone", figure->transform());
      bone->transform()->SetLocalPosition({0.1f, h, 0});
      bone->transform()->SetLocalRotation(Quat::Euler(0, 0, 10));
      auto* rb = bone->AddComponent<Rigidbody>();
      rb->SetMass(5);
      auto* c = bone->AddComponent<CapsuleCollider>();
      c->SetRadius(0.12f);
      c->SetHeight(0.5f);
      activator->ragdoll.push_back(rb);
    }
  }
  // Members are destroyed in reverse order, the world before the engine, so the world is taken out
  // of the engine while both still exist.
  ~Ragdoll() override { engine.RemoveSystem(&world); }
  // Adding 0.5 before the cast rounds to the nearest frame count, so a quotient such as 49.99
  // still runs 50 frames.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.01f + 0.5f); ++i) engine.Frame(0.01);
  }
  Rigidbody* Body(size_t i) const { return activator->ragdoll[i]; }
  bool ColliderOn(size_t i) const { return Body(i)->GetComponent<Collider>()->enabled(); }

  Engine engine;
  PhysicsWorld world;
  GameObject* figure = nullptr;
  RagdollActivator* activator = nullptr;
};

TEST_F(Ragdoll, StartsAnimatedFallsWhenSimulatedAndIsRestoredAtRest) {
  Run(0.5f);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(Body(i)->isKinematic()) << i;
    EXPECT_TRUE(ColliderOn(i)) << i << " (a standing figure is solid)";
  }
  EXPECT_NEAR(Body(0)->transform()->position().y, 1.9f, 1e-4f) << "an animated figure stays";
  activator->RagdollActivation(true);
  // A free fall from 1.9 m takes about 0.6 s at 9.81 m/s², which leaves the rest of the time for
  // the bones to settle.
  Run(1.5f);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_FALSE(Body(i)->isKinematic()) << i;
    EXPECT_TRUE(ColliderOn(i)) << i;
  }
  EXPECT_LT(Body(0)->transform()->position().y, 0.5f) << "the chest has fallen to the grass";
  EXPECT_GT(Body(0)->transform()->position().y, 0.f) << "and lies on it";
  // No frame runs between this call and the checks below, so the pose, the kinematic flag and the
  // zero velocity must all be in place when it returns.
  activator->RagdollActivation(false);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(Body(i)->isKinematic()) << i;
    EXPECT_TRUE(ColliderOn(i)) << i;
    EXPECT_LT(Vec3::Distance(Body(i)->transform()->localPosition(), activator->rbPosition[i]),
              1e-6f);
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_GT(std::fabs(Quat::Dot(Body(i)->transform()->localRotation(), activator->rbRotation[i])),
              0.99999f);
    EXPECT_EQ(Body(i)->velocity(), Vec3::zero);
  }
  // Further frames show that the physics step does not move the restored bones again.
  Run(0.5f);
  EXPECT_NEAR(Body(0)->transform()->position().y, 1.9f, 1e-4f) << "back in the stored pose";
}

TEST_F(Ragdoll, GhostTurnsEveryColliderOffAndBackOn) {
  // Set before the first frame; the test never calls RagdollActivation, yet expects a simulated
  // body below.
  activator->initStatus = true;
  Run(0.01f);
  EXPECT_TRUE(ColliderOn(1));
  activator->RagdollGhost(true);
  for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(ColliderOn(i)) << i;
  EXPECT_FALSE(Body(0)->isKinematic()) << "a ghost is still simulated";
  activator->RagdollGhost(false);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(ColliderOn(i)) << i;
}

// A body with two foot targets at mirrored offsets, 0.15 to each side and 0.1 ahead or behind. No
// physics system is added: the gait moves plain transforms.
class Legs : public testing::Test {
 protected:
  // Sums of this step carry no rounding error, so 16 frames are exactly the 0.25 s of LegUpTime.
  static constexpr double kFrame = 1.0 / 64;  // exact in binary
  Legs() {
    body = GameObject::Create("Body")->transform();
    body->SetPosition({1, 1, 0});
    left = GameObject::Create("LeftTarget")->transform();
    left->SetPosition({1.15f, 0, 0.1f});
    right = GameObject::Create("RightTarget")->transform();
    right->SetPosition({0.85f, 0, -0.1f});
    legs = GameObject::Create("Legs")->AddComponent<IKLegsControl>();
    legs->left = left;
    legs->right = right;
    legs->body = body;
    legs->LegUpTime = 0.25f;
  }
  ScopedLogCapture log_;
  Engine engine;
  Transform *body = nullptr, *left = nullptr, *right = nullptr;
  IKLegsControl* legs = nullptr;
};

TEST_F(Legs, FeetAlternateLiftingAboutPointSixAndFollowTheBodySideways) {
  // rightAtLeftTop starts at 1 so that the check for less than 0.1 fails if the left foot never
  // lifts.
  float leftTop = 0, rightTop = 0, rightAtLeftTop = 1;
  int leftLandings = 0;
  bool leftUp = false;
  for (int frame = 0; frame < 64 * 2; ++frame) {
    body->SetPosition({1 + 0.5f * frame / 64.f, 1, 0});  // walks sideways, 0.5 per second
    engine.Frame(kFrame);
    float l = left->position().y, r = right->position().y;
    if (l > leftTop) {
      leftTop = l;
      rightAtLeftTop = r;
    }
    rightTop = std::max(rightTop, r);
    // A landing counts only after the foot has been above 0.3, so a foot resting at zero is not
    // counted again each frame.
    if (l > 0.3f) leftUp = true;
    if (leftUp && std::fabs(l) < 1e-6f) {
      ++leftLandings;
      leftUp = false;
    }
    EXPECT_GE(l, -0.01f);
    EXPECT_GE(r, -0.01f);
    // A stepping foot keeps its starting offset from the body (within the frame's move).
    if (l > 0.01f) {
      // The body moves 0.5 / 64 = 0.0078 per frame, so the tolerance of 0.01 allows a lag of one
      // frame but not two. A planted foot is exempt, since the body walks on past it.
      EXPECT_NEAR(left->position().x, body->position().x + 0.15f, 0.01f) << frame;
    }
    if (r > 0.01f) {
      EXPECT_NEAR(right->position().x, body->position().x - 0.15f, 0.01f) << frame;
    }
  }
  EXPECT_NEAR(leftTop, 0.6f, 0.05f);
  EXPECT_NEAR(rightTop, 0.6f, 0.05f);
  EXPECT_LT(rightAtLeftTop, 0.1f) << "the right foot starts up as the left is at the top";
  EXPECT_GE(leftLandings, 3) << "2 s at 0.5 s per step and 1 s per cycle";
  // The body moves only along x, so z must stay at its starting value.
  EXPECT_FLOAT_EQ(left->position().z, 0.1f);
  EXPECT_FLOAT_EQ(right->position().z, -0.1f);
}

TEST_F(Legs, NonPositiveStepTimeIsRefusedAtStartAndTheFeetStayStill) {
  for (float bad : {0.f, -0.2f}) {
    GameLog::Get().StartCapture();
    legs->LegUpTime = bad;
    // Only this engine is advanced here, and it is destroyed at the end of each pass, before the
    // next value is tried.
    Engine other;  // a fresh start for each value
    Transform* l = GameObject::Create("L")->transform();
    IKLegsControl* c = GameObject::Create("Legs")->AddComponent<IKLegsControl>();
    c->left = l;
    c->right = GameObject::Create("R")->transform();
    c->body = GameObject::Create("B")->transform();
    c->LegUpTime = bad;
    for (int i = 0; i < 30; ++i) other.Frame(kFrame);
    // The comparison is with the exact starting point, so even a brief step that had not yet
    // landed, or a NaN from dividing by a zero step time, would fail it.
    EXPECT_EQ(l->position(), Vec3::zero) << bad;
    auto entries = GameLog::Get().Captured();
    bool refused = std::any_of(entries.begin(), entries.end(), [](const LogEntry& e) {
      return e.level == 'E' && e.text.find("LegUpTime must be positive") != std::string::npos;
    });
    EXPECT_TRUE(refused) << bad;
  }
}

}  // namespace
