// Goals, restarts and the ball's countdowns.
#include "ball/attack_point_changer.h"
#include "tests/ball/ball_world.h"

namespace {

// Checks what ends a ball's life: touching a goal, respawn or zombie box, a countdown reaching
// zero, or straying too far from its spot. Each test steps the world once before it provokes its
// cause; outside arcade mode it then times how long the ball object survives. The expected time is
// the countdown, if one is involved, plus a restart delay of 6.5 s or 1 s. In arcade mode the same
// ball stays and is put back instead.
class Restarts : public BallWorld {
 protected:
  // Runs until the ball object is gone; returns the seconds that took (or -1).
  float SecondsUntilGone(Ref<GameObject> ball, float limit) {
    for (int i = 1; i <= static_cast<int>(limit / kStep); ++i) {
      Step();
      if (!ball) return i * kStep;
    }
    // A ball that outlives the limit fails its test, because -1 is far from every expected time.
    return -1;
  }
};

TEST_F(Restarts, GoalPutsTheBallBackAfterSixAndAHalfSeconds) {
  BallManager* ball = MakeBall({0, 0.5f, -6});
  int destroyed = 0;
  BallManager::OnBallDestroy.Subscribe(this, [&] { ++destroyed; });
  Step();
  Box("Gate", {0, 0.5f, -6}, {1, 1, 1}, true);
  Step();
  EXPECT_FLOAT_EQ(ball->freeTime, 9.f);
  EXPECT_FLOAT_EQ(ball->timeToRevive, 9.f);
  Ref<GameObject> go = ball->gameObject();
  // Both countdowns were just set to 9 s, so they cannot be what removes the ball after 6.5 s. The
  // tolerance of 0.03 is three steps.
  EXPECT_NEAR(SecondsUntilGone(go, 10), 6.5f, 0.03f);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(Logged("!!!!!!!!!!!!False"), 1);
}

TEST_F(Restarts, RespawnPutsTheBallBackAfterOneSecond) {
  BallManager* ball = MakeBall({0, 0.5f, -6});
  Step();
  Box("Respawn", {0, 0.5f, -6}, {1, 1, 1}, true);
  Step();
  EXPECT_NEAR(SecondsUntilGone(ball->gameObject(), 3), 1.f, 0.03f);
}

TEST_F(Restarts, ZombiePartRestartsWithoutClearingRestart) {
  BallManager* ball = MakeBall({0, 0.5f, -6});
  Step();
  Box("ZombiePart", {0, 0.5f, -6}, {1, 1, 1}, true);
  Step();
  EXPECT_TRUE(ball->restart);
  EXPECT_NEAR(SecondsUntilGone(ball->gameObject(), 8), 6.5f, 0.03f);
}

TEST_F(Restarts, IdleBallRestartsWhenFreeTimeRunsOutAndAKinematicOneNever) {
  BallManager* idle = MakeBall({0, 0.5f, 0});
  BallManager* held = MakeBall({3, 0.5f, 0});
  held->GetComponent<Rigidbody>()->SetIsKinematic(true);
  Step();
  EXPECT_NEAR(idle->freeTime, 4000 - 0.01f, 0.01f);
  // While not kicked the revive countdown is held at ReviveTime.
  Step(50);
  EXPECT_FLOAT_EQ(idle->timeToRevive, idle->ReviveTime);
  idle->freeTime = 0.5f;
  // The held ball gets the same short countdown, so its survival shows that being kinematic is
  // what spares it.
  held->freeTime = 0.5f;
  Ref<GameObject> heldObject = held->gameObject();
  // 50 steps to run out, then the 1 s routine.
  EXPECT_NEAR(SecondsUntilGone(idle->gameObject(), 3), 1.5f, 0.03f);
  EXPECT_TRUE(heldObject);
}

TEST_F(Restarts, KickedBallRevivesWhenTimeToReviveRunsOut) {
  BallManager* ball = MakeBall({0, 0.5f, 0});
  Step();
  ball->isKicked = true;
  ball->timeToRevive = 0.3f;
  // With isKicked set the revive countdown runs: 0.3 s is 30 steps, then the 1 s routine follows,
  // 1.3 s in all.
  EXPECT_NEAR(SecondsUntilGone(ball->gameObject(), 3), 1.3f, 0.03f);
}

TEST_F(Restarts, BallFarFromItsSpotRestarts) {
  BallManager* ball = MakeBall({0, 0.5f, 0});
  Step();
  ball->rb->SetPosition({25, 20, 18});  // 30.8 m away in x and z
  Step();
  // The flag is still false although the ball goes 1 s later, so it does not tell whether a
  // restart is on its way.
  EXPECT_FALSE(ball->restart);
  EXPECT_NEAR(SecondsUntilGone(ball->gameObject(), 3), 1.f, 0.03f);
}

TEST_F(Restarts, ArcadeBallIsPutBackAndAskedToTheNextAttackPoint) {
  GameModeParams::arcadeMode = true;
  BallManager* ball = MakeBall({0, 0.5f, 0});
  GameObject* changerObject = GameObject::Create("Changer");
  auto* changer = changerObject->AddComponent<AttackPointChanger>();
  changer->GatePoint = goal;
  changer->Ball = ball;
  for (int i = 0; i < 5; ++i) {
    GameObject* point = GameObject::Create("Point" + std::to_string(i));
    point->transform()->SetPosition({i * 2.f - 4, 0, 0});
    changer->SpawnPoints.push_back(point->transform());
  }
  Step();
  ball->rb->SetPosition({1, 0.5f, -5});
  Box("Gate", {1, 0.5f, -5}, {1, 1, 1}, true);
  Step();
  // Just past the 6.5 s delay: the checks see the ball about 0.1 s after it was put back, hence
  // the 0.2 tolerance on freeTime.
  Seconds(6.6f);
  ASSERT_TRUE(ball);
  EXPECT_EQ(Logged("!!!!!!!!!!!!True"), 1);
  EXPECT_EQ(Logged("wristle"), 1);
  EXPECT_EQ(changer->PositionNumber, 1);  // the goal moved the player on
  EXPECT_NEAR(ball->freeTime, 1000.f, 0.2f);
  EXPECT_TRUE(ball->rb->freezeRotation());
  EXPECT_TRUE(ball->restart);
}

}  // namespace
