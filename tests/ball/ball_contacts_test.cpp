// The ball's contact tables on the real physics world: a tagged trigger or wall meets the ball,
// and the ball's state afterwards shows the rule that ran.
#include <cmath>
#include <optional>

#include "ball/score_manager.h"
#include "tests/ball/ball_world.h"

namespace {

struct TriggerCase {
  const char* tag;
  bool restartBefore;  // no restart pending when the ball meets the trigger
  bool restartAfter;
  std::optional<float> freeTime;  // after the contact; nullopt: only counted down
  float timeToRevive;
  int goals;
  int points;          // added to the shot board
  bool rotateAllowed;  // canTriggerRotate afterwards
  bool returned;       // sent back up towards the player
};

void PrintTo(const TriggerCase& c, std::ostream* os) {
  *os << c.tag << (c.restartBefore ? " in play" : " restart pending");
}

class TriggerTable : public BallWorld, public testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerTable, RuleRunsOnEntry) {
  const TriggerCase& c = GetParam();
  ScoreManager* board = GameObject::Create("Board")->AddComponent<ScoreManager>();
  BallManager* ball = MakeBall({0, 0.5f, -6});
  int goals = 0;
  BallManager::GoalEvent.Subscribe(this, [&] { ++goals; });
  Step();
  ball->restart = c.restartBefore;
  ball->rb->SetVelocity({0, 0, -2});
  float freeBefore = ball->freeTime;
  Box(c.tag, {0, 0.5f, -6}, {1, 1, 1}, true);
  Step();

  EXPECT_EQ(ball->restart, c.restartAfter);
  if (c.freeTime)
    EXPECT_FLOAT_EQ(ball->freeTime, *c.freeTime);
  else
    EXPECT_NEAR(ball->freeTime, freeBefore - 0.01f, 1e-3);
  EXPECT_FLOAT_EQ(ball->timeToRevive, c.timeToRevive);
  EXPECT_EQ(goals, c.goals);
  EXPECT_EQ(board->ActionPoints[0], c.points);
  EXPECT_EQ(ball->canTriggerRotate, c.rotateAllowed);
  Step();  // the impulse shows after the step
  Vector3 v = Velocity(ball);
  if (c.returned) {
    EXPECT_GT(v.y, 1.f);
    EXPECT_GT(v.z, 1.f);  // towards the player at z = 0
  } else {
    EXPECT_LE(v.z, 0.f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ball, TriggerTable,
    testing::Values(
        // Respawn: restart pending, countdowns set (the "any" rule then sets timeToRevive 5).
        TriggerCase{"Respawn", true, false, 8.f, 5, 0, 0, true, false},
        TriggerCase{"Respawn", false, false, std::nullopt, 5, 0, 0, true, false},
        TriggerCase{"TeamMate", true, true, std::nullopt, 5, 0, 0, true, true},
        TriggerCase{"GoalKeeper", true, true, std::nullopt, 5, 0, 20, false, true},
        TriggerCase{"Gate", true, false, 9.f, 9, 1, 100, true, false},
        TriggerCase{"Gate", false, false, std::nullopt, 5, 0, 0, true, false},
        TriggerCase{"GoalKeeperTrigger", true, true, std::nullopt, 5, 0, 0, true, false},
        TriggerCase{"Connection", true, true, std::nullopt, 5, 0, 0, true, false},
        TriggerCase{"Untagged", true, true, std::nullopt, 5, 0, 0, true, false}));

class BallRules : public BallWorld {};

TEST_F(BallRules, GoalSlowsTheBallToATenth) {
  BallManager* ball = MakeBall({0, 0.5f, -6});
  Step();
  ball->rb->SetVelocity({0, 0, -4});
  Box("Gate", {0, 0.5f, -6}, {1, 1, 1}, true);
  Step();
  EXPECT_NEAR(Velocity(ball).z, -0.4f, 1e-3);
}

TEST_F(BallRules, CurlZonePullsTowardsTheGoalWhileAllowed) {
  for (bool allowed : {true, false}) {
    BallManager* ball = MakeBall({3, 1, -6});
    Step();
    ball->canTriggerRotate = allowed;
    GameObject* zone = Box("RotationBallTrigger", {3, 1, -6}, {2, 2, 2}, true);
    Step(11);
    // Ten stays: each adds (goal - ball) * 0.0045 * (0.7, 0.6, 0.12) as an impulse.
    Vector3 v = Velocity(ball);
    if (allowed) {
      EXPECT_NEAR(v.x, 10 * (-3 * 0.0045f * 0.7f) / kMass, 0.01f);
      EXPECT_NEAR(v.z, 10 * (-5 * 0.0045f * 0.12f) / kMass, 0.005f);
    } else {
      EXPECT_FLOAT_EQ(Vec3::Magnitude(v), 0.f);
    }
    Destroy(zone);
    Destroy(ball->gameObject());
    Step();
  }
}

// Solid contacts: the ball is thrown at a static wall tagged `tag`; its velocity after the
// contact is compared with the same throw at an untagged wall.
struct SolidCase {
  const char* tag;
  bool arcade;
  Vector3 factor;       // per axis, against the untagged bounce (ignored when returned)
  bool resetsFreeTime;  // freeTime = 4
  int points;
  bool rotateAllowed;
  bool returned;
};

void PrintTo(const SolidCase& c, std::ostream* os) { *os << c.tag << (c.arcade ? " arcade" : ""); }

class SolidTable : public BallWorld, public testing::WithParamInterface<SolidCase> {
 protected:
  // Throws a ball at a wall facing +z at z = -6 and returns it after the contact step.
  BallManager* Throw(const char* tag, float x) {
    BallManager* ball = MakeBall({x, 1, -5.5f});
    Step();
    ball->rb->SetVelocity({1.5f, 2, -5});
    Box(tag, {x, 1, -6.5f}, {6, 6, 0.6f}, false);
    for (int i = 0; i < 20 && ball->freeTime > 3000; ++i) {
      Vector3 before = Velocity(ball);
      Step();
      if (Velocity(ball).z > before.z + 1) break;  // the wall stopped it
    }
    return ball;
  }
};

TEST_P(SolidTable, RuleRunsOnContact) {
  const SolidCase& c = GetParam();
  GameModeParams::arcadeMode = c.arcade;
  Vector3 plain = Velocity(Throw("Untagged", -10));
  EXPECT_NEAR(plain.z, 0, 0.3f);  // no bounce back: the wall took the normal speed
  ScoreManager* board = GameObject::Create("Board")->AddComponent<ScoreManager>();
  Step();
  BallManager* ball = Throw(c.tag, 10);
  Vector3 v = Velocity(ball);
  float freeAfter = ball->freeTime;
  if (c.returned) {
    Step();
    v = Velocity(ball);
    EXPECT_GT(v.y, 1.f);
    EXPECT_GT(v.z, 1.f);
  } else {
    EXPECT_NEAR(v.x, plain.x * c.factor.x, 0.02f);
    EXPECT_NEAR(v.y, plain.y * c.factor.y, 0.02f);
  }
  if (c.resetsFreeTime)
    EXPECT_FLOAT_EQ(freeAfter, 4.f);
  else
    EXPECT_GT(freeAfter, 3000.f);
  EXPECT_EQ(board->ActionPoints[0], c.points);
  EXPECT_EQ(ball->canTriggerRotate, c.rotateAllowed);
}

INSTANTIATE_TEST_SUITE_P(
    Ball, SolidTable,
    testing::Values(SolidCase{"Shtanga", false, Vector3{0.7f}, true, 0, false, false},
                    SolidCase{"Net", false, Vector3{0.05f}, true, 0, true, false},
                    SolidCase{"Head", false, {2.5f, 1.4f, 2.5f}, true, 0, true, false},
                    SolidCase{"GoalKeeper", false, Vector3{1}, true, 5, false, true},
                    SolidCase{"WallKeeper", false, Vector3{1}, true, 5, true, false},
                    SolidCase{"WallKeeper", true, Vector3{1}, true, 5, false, true},
                    SolidCase{"Finish", false, Vector3{1}, false, 0, true, false},
                    SolidCase{"Untagged", false, Vector3{1}, true, 0, true, false}));

TEST_F(BallRules, HeaderReportsTheHeadedSpeed) {
  ScoreManager* board = GameObject::Create("Board")->AddComponent<ScoreManager>();
  BallManager* ball = MakeBall({0, 1, -5.5f});
  Step();
  ball->rb->SetVelocity({0, 3, -5});
  Box("Head", {0, 1, -6.5f}, {6, 6, 0.6f}, false);
  for (int i = 0; i < 30 && ball->freeTime > 100; ++i) Step();
  ASSERT_FLOAT_EQ(ball->freeTime, 4.f);  // headed
  Step();
  float speed = Vec3::Magnitude(Velocity(ball));
  ASSERT_GT(speed, 3.f);
  // Shown as speed times a random factor in [5.8, 6.5].
  EXPECT_GE(board->speed[0], 5.8f * speed * 0.95f);
  EXPECT_LE(board->speed[0], 6.5f * speed * 1.05f);
}

}  // namespace
