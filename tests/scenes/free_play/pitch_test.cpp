// The pitch's physical values on real Bullet: a kick from the spot 11 m out, at the clamped
// foot speeds, flies like a real one.
#include "scenes/pitch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ball/ball_manager.h"
#include "bodies/foot_script.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "scenes/player_rig.h"
#include "sensorlink/game_mode_params.h"

namespace {
using namespace PitchLayout;

struct Flight {
  bool goal = false;
  float heightAtLine = -1;    // ball centre above the grass when it crosses the goal line
  float firstLanding = 1e9f;  // z where it first came back to the grass after the kick
  float topHeight = 0;
  float topSpin = 0;  // rad/s
};

class PitchKicks : public testing::Test {
 protected:
  PitchKicks() {
    engine.time().fixedDeltaTime = 0.01f;
    engine.AddSystem(&world);
    Random::InitState(7);
    GameModeParams::NoSensor = false;
    GameModeParams::arcadeMode = false;
    BallManager::GoalEvent.Clear();
    GameLog::Get().SetMuted(true);
    pitch = Pitch::Build();
  }
  ~PitchKicks() override { engine.RemoveSystem(&world); }

  // A foot moving along `move` (per ring span, as FootScript keeps it) meets the resting ball.
  Flight Kick(const Vector3& footMotion) {
    GameObject* ball = Pitch::BallTemplate().Instantiate(
        {0, kGrassY + Pitch::kBallRadius, kBallSpotZ}, Quat::identity);
    auto* bm = ball->GetComponent<BallManager>();
    bm->CenterOfGate = pitch.centerOfGate;
    bm->grass = pitch.grass;
    Flight f;
    BallManager::GoalEvent.Subscribe(this, [&f] { f.goal = true; });
    for (int i = 0; i < 20; ++i) engine.Frame(0.01);  // settle on the grass
    GameObject* foot = GameObject::Create("rightFoot");
    foot->tag = "Foot";
    foot->transform()->SetPosition(ball->transform()->position());
    foot->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* c = foot->AddComponent<SphereCollider>();
    c->SetRadius(0.08f);
    c->SetIsTrigger(true);
    foot->AddComponent<FootScript>()->instantVelocityVector = -footMotion;
    engine.Frame(0.01);
    foot->transform()->SetPosition({0, 5, 5});
    const float rest = kGrassY + Pitch::kBallRadius;
    bool flying = false;
    Ref<GameObject> alive = ball;
    for (int i = 0; i < 250 && alive; ++i) {
      Vector3 before = ball->transform()->position();
      engine.Frame(0.01);
      if (!alive) break;  // out of play and put back
      Vector3 p = ball->transform()->position();
      f.topHeight = std::max(f.topHeight, p.y - kGrassY);
      f.topSpin =
          std::max(f.topSpin, Vec3::Magnitude(ball->GetComponent<Rigidbody>()->angularVelocity()));
      if (p.y > rest + 0.05f) flying = true;
      if (flying && p.y < rest + 0.01f && f.firstLanding > 1e8f) f.firstLanding = p.z;
      if (before.z > kGoalLineZ && p.z <= kGoalLineZ) f.heightAtLine = p.y - kGrassY;
    }
    BallManager::GoalEvent.Unsubscribe(this);
    RecordProperty("heightAtLine", std::to_string(f.heightAtLine));
    RecordProperty("firstLanding", std::to_string(f.firstLanding));
    std::printf("kick %.2f: goal %d, at the line %.2f m high, first landing z %.2f, top %.2f\n",
                Vec3::Magnitude(footMotion), f.goal, f.heightAtLine, f.firstLanding, f.topHeight);
    return f;
  }

  Engine engine;
  PhysicsWorld world;
  Pitch::Objects pitch;
};

TEST_F(PitchKicks, FullStrengthStraightKickCrossesTheLineUnderTheCrossbar) {
  Flight f = Kick({0, 0, -1.5f});  // clamped to 0.75
  EXPECT_TRUE(f.goal);
  EXPECT_GT(f.heightAtLine, Pitch::kBallRadius + 0.1f);  // in the air
  EXPECT_LT(f.heightAtLine, Pitch::kGoalHeight - Pitch::kBallRadius);
  EXPECT_LT(f.firstLanding, kGoalLineZ);  // it lands behind the line (in the net)
  // The off-centre kick force spins the ball; the spin stays within the ball's limit.
  EXPECT_GT(f.topSpin, 1.f);
  EXPECT_LE(f.topSpin, Pitch::kBallMaxSpin + 1e-3f);
}

TEST_F(PitchKicks, RisingFullKickStillPassesUnderTheCrossbar) {
  Flight f = Kick(Vec3::Normalized({0, 0.3f, -1}) * 1.5f);
  EXPECT_TRUE(f.goal);
  EXPECT_LT(f.heightAtLine, Pitch::kGoalHeight - Pitch::kBallRadius);
}

TEST_F(PitchKicks, WeakKickReachesTheLineRollingOrBouncing) {
  Flight f = Kick({0, 0, -0.3f});  // clamped to 0.45
  EXPECT_TRUE(f.goal);
  EXPECT_GT(f.firstLanding, kGoalLineZ + 1.f);  // back on the grass before the line
  EXPECT_LT(f.heightAtLine, 0.6f);              // and low at the line
  EXPECT_LT(f.topHeight, 1.5f);
}

TEST_F(PitchKicks, KickWideOfThePostIsOutOfPlay) {
  // 25 degrees to the side: past the post, into a "Respawn" zone.
  Vector3 dir = Quat::AngleAxis(25, Vec3::up) * Vector3{0, 0, -1};
  Flight f = Kick(dir * 1.5f);
  EXPECT_FALSE(f.goal);
}

}  // namespace
