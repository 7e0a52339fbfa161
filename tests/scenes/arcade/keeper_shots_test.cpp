// Shots at the arcade goalkeeper in the real arcade scene (Bullet, the animation system and
// the IK pass): a foot kicks the ball from the first attack point with a seeded spread, and
// the keeper saves some and lets others in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "ball/ball_manager.h"
#include "bodies/foot_script.h"
#include "bodies/humanoid_inv_kinematic.h"
#include "platform/animation/animation_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "scenes/arcade_scene.h"
#include "scenes/pitch.h"
#include "scenes/player_rig.h"
#include "sensorlink/game_mode_params.h"
#include "tests/support/log_capture.h"

namespace {
using namespace PitchLayout;

enum class Outcome { Goal, Saved, Missed };

class KeeperShots : public testing::Test {
 protected:
  KeeperShots() {
    engine.AddSystem(&world);
    engine.AddSystem(&animation);
    Random::InitState(11);
    GameModeParams::ResetFlags();
    BallManager::GoalEvent.Clear();
    BallManager::OnBallDestroy.Clear();
    engine.RegisterScene("arcadeScene", BuildArcadeScene);
    engine.LoadSceneNow("arcadeScene");
    Run(0.1f);
    spot = GameObject::Find("Ball")->transform()->position();
    Destroy(GameObject::Find("Ball"));  // each shot gets a ball of its own
    keeper = GameObject::Find("GoalKeeperModel")
                 ->transform()
                 ->GetChild(0)
                 ->gameObject()
                 ->GetComponent<HumanoidInvKinematic>();
    BallManager::GoalEvent.Subscribe(this, [this] { ++goalsSeen; });
    Run(1.f);
  }
  ~KeeperShots() override {
    BallManager::GoalEvent.Unsubscribe(this);
    engine.RemoveSystem(&animation);
    engine.RemoveSystem(&world);
    GameModeParams::ResetFlags();
  }
  // Frames at the game's 60 a second (the keeper moves once per IK pass, one a frame).
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) engine.Frame(1.0 / 60);
  }

  // A full-strength foot moving towards the goal turned by `yaw` (degrees, + to the player's
  // left) and rising by `lift` meets the resting ball.
  Outcome Shoot(float yaw, float lift, float speed) {
    GameObject* go = Pitch::BallTemplate().Instantiate(spot, Quat::identity);
    BallManager* ball = go->GetComponent<BallManager>();
    ball->CenterOfGate = GameObject::Find("CenterOfGate")->transform();
    ball->player = GameObject::Find("PlayerSpot")->transform();
    ball->grass = GameObject::Find("Grass")->transform();
    Run(0.2f);
    const float r = yaw * 0.017453292f;
    Vector3 motion = Vector3{std::sin(r), lift, -std::cos(r)} * speed;
    GameObject* foot = GameObject::Create("rightFoot");
    foot->tag = "Foot";
    foot->transform()->SetPosition(go->transform()->position());
    foot->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* c = foot->AddComponent<SphereCollider>();
    c->SetRadius(0.08f);
    c->SetIsTrigger(true);
    foot->AddComponent<FootScript>()->instantVelocityVector = -motion;
    Run(1.f / 60);
    foot->transform()->SetPosition({0, 5, 20});
    const int goalsBefore = goalsSeen;
    bool cameBack = false;
    Ref<GameObject> alive = go;
    for (int i = 0; i < 150 && alive; ++i) {
      Run(1.f / 60);
      if (!alive) break;
      Vector3 v = go->GetComponent<Rigidbody>()->velocity();
      if (go->transform()->position().z < -4.f && v.z > 1.f) cameBack = true;
    }
    Destroy(foot);
    if (alive) Destroy(go);
    Run(3.5f);  // the keeper back in his stance
    if (goalsSeen > goalsBefore) return Outcome::Goal;
    return cameBack ? Outcome::Saved : Outcome::Missed;
  }

  Engine engine;
  PhysicsWorld world;
  AnimationSystem animation;
  ScopedLogCapture log_;
  Vector3 spot{0.f};
  HumanoidInvKinematic* keeper = nullptr;
  int goalsSeen = 0;
};

TEST_F(KeeperShots, OfTwentySpreadShotsSomeAreSavedAndSomeGoIn) {
  ASSERT_TRUE(keeper);
  std::mt19937 spread(2026);
  std::uniform_real_distribution<float> yaw(-16.f, 16.f), lift(0.f, 0.3f), speed(0.55f, 0.9f);
  int goals = 0, saved = 0, missed = 0;
  for (int shot = 0; shot < 20; ++shot) {
    float y = yaw(spread), l = lift(spread), s = speed(spread);
    Outcome o = Shoot(y, l, s);
    goals += o == Outcome::Goal;
    saved += o == Outcome::Saved;
    missed += o == Outcome::Missed;
    std::printf("shot %2d yaw %6.1f lift %.2f speed %.2f: %s\n", shot, y, l, s,
                o == Outcome::Goal    ? "goal"
                : o == Outcome::Saved ? "saved"
                                      : "missed");
  }
  std::printf("goals %d saved %d missed %d\n", goals, saved, missed);
  EXPECT_GE(goals, 3);
  EXPECT_GE(saved, 3);
  EXPECT_EQ(goals + saved + missed, 20);
}

}  // namespace
