// The arcade pitch built in process on real Bullet: the attack points face the goal, the ball
// waits in front of the first one, and the shot board lights its lamps.
#include "scenes/arcade_scene.h"

#include <gtest/gtest.h>

#include "ball/attack_point_changer.h"
#include "ball/ball_manager.h"
#include "ball/score_manager.h"
#include "bodies/humanoid_inv_kinematic.h"
#include "bodies/ragdoll_activator.h"
#include "platform/animation/animation_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/image.h"
#include "scenes/player_rig.h"
#include "sensorlink/game_mode_params.h"
#include "tests/support/log_capture.h"

namespace {
using namespace PitchLayout;

// Builds the arcade scene anew for each test, which then steps it in frames of 0.01 s, so 100
// calls to Frame are one second. The mode flags, the random state and GoalEvent are static and
// outlive a test, so they are set before the scene is built.
class ArcadePitch : public testing::Test {
 protected:
  ArcadePitch() {
    engine.AddSystem(&world);
    engine.AddSystem(&animation);
    Random::InitState(5);
    GameModeParams::ResetFlags();
    BallManager::GoalEvent.Clear();
    engine.RegisterScene("arcadeScene", BuildArcadeScene);
    engine.LoadSceneNow("arcadeScene");
    // The first frame runs the start calls of the objects just built, which the tests rely on.
    engine.Frame(0.01);
    changer = FindObjectOfType<AttackPointChanger>();
  }
  ~ArcadePitch() override {
    // Members are destroyed in reverse order, so both systems die before the engine; removing them
    // here leaves it no pointer to a dead system.
    engine.RemoveSystem(&animation);
    engine.RemoveSystem(&world);
    GameModeParams::ResetFlags();
  }
  ScopedLogCapture log_;
  Engine engine;
  PhysicsWorld world;
  AnimationSystem animation;
  AttackPointChanger* changer = nullptr;
};

TEST_F(ArcadePitch, EveryAttackPointFacesTheGoalFromElevenPointFourMetres) {
  ASSERT_TRUE(changer);
  EXPECT_TRUE(GameModeParams::arcadeMode);
  ASSERT_EQ(changer->SpawnPoints.size(), 5u);
  const Vector3 goal{0, kGrassY, kGoalLineZ};
  for (size_t i = 0; i < 5; ++i) {
    Transform* p = changer->SpawnPoints[i];
    Vector3 toGoal = goal - p->position();
    EXPECT_NEAR(Vec3::Magnitude(toGoal), 11.4f, 1e-3f) << i;
    // The body turn the changer gives this point looks at the goal.
    Vector3 facing = Quat::Euler(0, changer->rot[i] + 180, 0) * Vec3::forward;
    // A dot product of two unit vectors above 0.9999 allows an error of about 0.8 degrees.
    EXPECT_GT(Vec3::Dot(facing, Vec3::Normalized(toGoal)), 0.9999f) << i;
    ASSERT_GE(p->childCount(), 2) << i;
    EXPECT_FALSE(p->GetChild(0)->gameObject()->GetComponent<MeshRenderer>()->enabled())
        << "markers are hidden in play";
    EXPECT_EQ(changer->ballDropper[i]->activeSelf(), i == 0) << i;
    EXPECT_GT(p->GetChild(1)->position().y, kGrassY + 0.5f) << "the drop machine stands up";
  }
  BallManager* ball = changer->Ball;
  ASSERT_TRUE(ball);
  Vector3 spot = ball->transform()->position() - changer->SpawnPoints[0]->position();
  EXPECT_NEAR(spot.x, 0, 1e-4f);
  // The goal lies towards negative z. With the point 11.4 m away, the ball rests 11 m from the
  // goal.
  EXPECT_NEAR(spot.z, -0.4f, 0.01f) << "0.4 m towards the goal";
}

TEST_F(ArcadePitch, ShotBoardLightsAGoalAndThreeMissesAndTheBallMovesOn) {
  ScoreManager* board = FindObjectOfType<ScoreManager>();
  ASSERT_TRUE(board);
  ASSERT_EQ(board->lightBlubs.size(), 5u);
  BallManager* ball = changer->Ball;
  ball->BallRestart(true);  // a goal: lamp 0 green, on to point 1
  EXPECT_EQ(board->lightBlubs[0]->material, board->trueBulb);
  // A goal leaves a point at once, while a point without one is given up after the third miss:
  // PositionNumber goes from 0 to 1 on the goal and to 2 here.
  for (int i = 0; i < 3; ++i) ball->BallRestart(false);  // three misses at point 1
  EXPECT_EQ(board->lightBlubs[1]->material, board->falseBulb);
  EXPECT_EQ(changer->PositionNumber, 2);
  // 30 frames are 0.3 s, enough to outlast the delay.
  for (int i = 0; i < 30; ++i) engine.Frame(0.01);  // the ball follows 0.2 s later
  Vector3 at = ball->transform()->position();
  Vector3 point = changer->SpawnPoints[2]->position();
  // Heights are left out, so only the 0.4 m offset on the ground counts, whichever way this point
  // faces.
  EXPECT_NEAR(Vec3::Distance({at.x, 0, at.z}, {point.x, 0, point.z}), 0.4f, 0.01f);
}

// The wall of phase 2: a ball into its zone throws all three players as ragdolls; in the
// arcade each stands again at its own start once its restart comes.
TEST_F(ArcadePitch, WallPlayersStruckByTheBallFallAndStandAgain) {
  GameObject* wall =
      GameObject::Find("AttackPointChanger")->GetComponent<AttackPointChanger>()->wallGuys;
  ASSERT_TRUE(wall);
  EXPECT_FALSE(wall->activeSelf()) << "hidden in phase 1";
  wall->SetActive(true);
  for (int i = 0; i < 10; ++i) engine.Frame(0.01);
  std::vector<HumanoidInvKinematic*> players;
  // The goalkeeper has the same component, so isWall picks out the wall's three.
  for (auto* f : FindObjectsOfType<HumanoidInvKinematic>())
    if (f->isWall()) players.push_back(f);
  ASSERT_EQ(players.size(), 3u);
  BallManager* ball = changer->Ball;
  ball->rb->SetIsKinematic(false);
  // Without gravity the ball flies level: 3 m at 12 m/s takes 0.25 s, well inside the 50 frames
  // run below. It must also be dynamic for the set velocity to carry it.
  ball->rb->SetUseGravity(false);
  Vector3 start = players[1]->transform()->position();
  ball->rb->SetPosition({start.x, start.y, start.z + 3});
  ball->rb->SetVelocity({0, 0, -12});
  for (int i = 0; i < 50; ++i) engine.Frame(0.01);
  // The ball is aimed at one player, yet each of the three logs its own hunt.
  EXPECT_EQ(GameLog::Get().CountCaptured("wallHunting"), 3);
  for (auto* p : players) {
    EXPECT_TRUE(p->IKMesh->enabled());
    EXPECT_FALSE(p->GetComponent<RagdollActivator>()->ragdoll[0]->isKinematic()) << "a ragdoll";
  }
  for (int i = 0; i < 100; ++i) engine.Frame(0.01);
  // The fall is read from the first ragdoll body, since the physics moves the bodies and not the
  // player's root.
  EXPECT_LT(players[1]->GetComponent<RagdollActivator>()->ragdoll[0]->transform()->position().y,
            start.y - 0.1f)
      << "fallen";
  // Together with the frames above this makes 4.5 s since the shot, time for the fall and the
  // restart.
  for (int i = 0; i < 300; ++i) engine.Frame(0.01);
  EXPECT_EQ(GameLog::Get().CountCaptured("restart"), 3);
  for (auto* p : players) {
    EXPECT_TRUE(p->AnimationMesh->enabled());
    // Kinematic again, the bodies no longer fall under physics, and the animated mesh is back in
    // place of the IK one.
    EXPECT_TRUE(p->GetComponent<RagdollActivator>()->ragdoll[0]->isKinematic());
    EXPECT_LT(Vec3::Distance(p->transform()->position(), p->initPosition), 1e-4f);
    EXPECT_GT(p->transform()->up().y, 0.9999f) << "standing";
  }
}

}  // namespace
