// Headers on the real free scene in this process (real physics, the scene's ball, head, drop
// machines and goal): a ball thrown by a machine meets a head brought where the header sends
// it at the goal, and it crosses the goal line, as the header model foresaw. The head moves as
// a player moves it: by the gaze without a sensor, by a step with one.
#include <string>

#include "app/bot/header_aim.h"
#include "ball/ball_drop_script.h"
#include "ball/ball_manager.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/sensor/scene_mapping.h"
#include "scenes/pitch.h"
#include "scenes/player_rig.h"
#include "tests/scenes/free_play/free_scene_run.h"

namespace {
using namespace PitchLayout;

class Headers : public FreeSceneRun {
 protected:
  void StartPlay(bool sensor) {
    Options o;
    o.seed = 7;
    if (!sensor) o.libraryLoad = "fail:3";
    Start(o);
    RunFor(0.5);
    if (sensor) Calibrate();
    ASSERT_EQ(GameModeParams::NoSensor, !sensor);
    // The header alone: free play's keeper leaves the goal.
    for (const char* keeper : {"GoalKeeperModel", "GoalKeeperAnimation"})
      if (GameObject* k = GameObject::Find(keeper)) k->SetActive(false);
  }

  // Where a thrown ball went once headed.
  struct Flight {
    bool aimed = false;
    bool headed = false;
    Vector3 predicted{0.f};  // the velocity the model gave the headed ball
    Vector3 headedVelocity{0.f};
    bool crossed = false;  // the goal line, between the posts and under the bar
    float nearestZ = 1e9f;
    int goals = 0;
    float bounce = 0;  // of ball and head
    float cost = 0;    // the model's miss
  };

  // Throws from `machine` at x, brings the head to the best place the model finds for the goal
  // and follows the ball for 5 s after the throw. `plain`: the ball without its bounce;
  // `frozen`: its rotation frozen (as the arcade's ball has it).
  Flight ThrowAndHead(const char* machine, float x, bool plain = false, bool frozen = false) {
    Flight f;
    const int goalsBefore = goals_;
    auto* dropper = GameObject::Find(machine)->GetComponent<BallDropScript>();
    dropper->DropBall(x);
    Ref<GameObject> ball = dropper->ball;
    if (plain) ball->GetComponent<SphereCollider>()->SetMaterial(PhysicMaterial{});
    if (frozen) ball->GetComponent<Rigidbody>()->SetFreezeRotation(true);
    // Held in the machine for 1.2 s, then thrown.
    RunUntil(
        [&] { return !ball || Vec3::Magnitude(ball->GetComponent<Rigidbody>()->velocity()) > 1.f; },
        2);
    if (!ball) return f;
    BallManager* bm = ball->GetComponent<BallManager>();
    SphereCollider* head = HeadCollider();
    if (!head) return f;
    const Vector3 target = bm->CenterOfGate->position();
    HeadMoves(*head, target, moves_);
    std::vector<Vector3> heads;
    for (const HeadMove& m : moves_) heads.push_back(m.head);
    const HeaderWorld w = HeaderWorldOf(*ball->GetComponent<SphereCollider>(), *head);
    const HeaderBall now{ball->transform()->position(), bm->rb->velocity()};
    std::optional<HeaderAim> best = BestHead(w, now, heads, target, 1.f);
    if (!best) return f;
    f.aimed = true;
    f.bounce = w.headBounce;
    f.cost = best->cost;
    const HeadMove& m = moves_[best->index];
    f.predicted = PredictHeader(w, now, m.head)->ball.velocity;
    if (m.gaze != Vec3::zero) {
      const Vector3 look =
          SceneMapping::Current().ToRoom(head->transform()->position() + m.gaze * 20.f);
      player().LookAt(
          Now(), [look] { return std::optional<Vector3>(look); }, 2);
    } else {
      player().Step(Now(), m.step.x, m.step.z);
    }
    for (int i = 0; i < 300 && ball; ++i) {
      Frame();
      if (!ball) break;
      const Vector3 p = ball->transform()->position();
      if (!f.headed && bm->canBeTriggeredByGoalkeeper) {
        f.headed = true;
        f.headedVelocity = bm->rb->velocity();
      }
      f.nearestZ = std::min(f.nearestZ, p.z);
      if (p.z < kGoalLineZ && std::fabs(p.x) < Pitch::kGoalHalfWidth &&
          p.y < kGrassY + Pitch::kGoalHeight)
        f.crossed = true;
    }
    f.goals = goals_ - goalsBefore;
    if (m.step != Vec3::zero) player().Step(Now(), -m.step.x, -m.step.z);
    RunFor(1);
    return f;
  }

  void SetUp() override {
    BallManager::GoalEvent.Subscribe(this, [this] { ++goals_; });
  }
  void TearDown() override { BallManager::GoalEvent.Unsubscribe(this); }

  std::vector<HeadMove> moves_;
  int goals_ = 0;
};

TEST_F(Headers, AnAimedHeaderOfAThrownBallCrossesTheGoalLine) {
  for (bool sensor : {false, true}) {
    SCOPED_TRACE(sensor ? "sensor play" : "head-only play");
    StartPlay(sensor);
    const struct {
      const char* machine;
      float x;
      bool frozen;
    } throws[] = {{"DropMachine", 4.6f, false},
                  {"DropMachine", 7.6f, false},
                  {"DropMachine", 6.1f, true},
                  {"RightDropMachine", -6.2f, false}};
    for (const auto& t : throws) {
      if (sensor && t.x < 0) continue;  // with a sensor only the left machine throws
      SCOPED_TRACE(std::string(t.machine) + " x " + std::to_string(t.x) +
                   (t.frozen ? " frozen" : ""));
      Flight f = ThrowAndHead(t.machine, t.x, false, t.frozen);
      ASSERT_TRUE(f.aimed);
      ASSERT_TRUE(f.headed);
      // The bounce left speed for the rule to multiply, as the model said (within an eighth:
      // the model leaves out how the solver pushes overlapping spheres apart).
      EXPECT_LT(f.headedVelocity.z, -5.f);
      EXPECT_LT(Vec3::Distance(f.headedVelocity, f.predicted),
                0.125f * Vec3::Magnitude(f.predicted))
          << f.headedVelocity.x << " " << f.headedVelocity.y << " " << f.headedVelocity.z;
      EXPECT_TRUE(f.crossed) << "nearest z " << f.nearestZ;
      EXPECT_EQ(f.goals, 1);
    }
    Stop();
  }
}

// Without a bounce (a ball of plain surface) the head takes the ball's speed along the contact
// and the rule has little left to multiply: even at the best place for the head, the ball stays
// far short of the goal.
TEST_F(Headers, WithoutABounceTheBestHeaderStopsShort) {
  StartPlay(false);
  Flight f = ThrowAndHead("DropMachine", 6.1f, true);
  ASSERT_TRUE(f.aimed);
  EXPECT_TRUE(f.headed);
  EXPECT_FLOAT_EQ(f.bounce, 0);
  EXPECT_GT(f.cost, 1000.f) << "the model: every header stops short";
  EXPECT_FALSE(f.crossed);
  EXPECT_EQ(f.goals, 0);
  EXPECT_GT(f.nearestZ, kGoalLineZ + 3);
}

// The search for the best head place stops early and skips what cannot win; it must still pick
// what trying every place gives: the cheapest, the first of equal ones.
TEST(HeaderAimSearch, PicksWhatTryingEveryPlaceGives) {
  struct Case {
    const char* name;
    Vector3 from;        // where the ball is thrown from
    float seconds;       // its flight to the middle of the head places
    Vector3 target;      // what the header goes for
    float bounce, grip;  // of ball and head
    bool turns;
    bool cloud;  // head places on a sphere round a camera (gaze), or a flat grid (steps)
  };
  const Case cases[] = {
      {"from the left, high",
       {6.f, 2.5f, -2.f},
       1.1f,
       {2.5f, 0.5f, -12.f},
       0.8f,
       0.5f,
       true,
       false},
      {"from the right, low", {-6.f, 1.2f, -1.f}, 0.9f, {-3.f, 1.f, -12.f}, 0.8f, 0.5f, true, true},
      {"frozen ball", {5.f, 2.f, -3.f}, 1.f, {-2.2f, 0.5f, -12.f}, 0.7f, 0.6f, false, false},
      {"straight at the head", {0.f, 2.f, -6.f}, 0.8f, {2.f, 0.5f, -12.f}, 0.8f, 0.4f, true, true},
      {"no bounce: every header stops short",
       {6.f, 2.5f, -2.f},
       1.1f,
       {2.5f, 0.5f, -12.f},
       0.f,
       0.f,
       true,
       false},
  };
  int aimed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeaderWorld w;
    w.headBounce = c.bounce;
    w.headFriction = c.grip;
    w.ballTurns = c.turns;
    w.grassBounce = 0.6f;
    w.grassFriction = 0.6f;
    const Vector3 middle{0.f, 1.6f, 0.5f};
    std::vector<Vector3> heads;
    if (c.cloud) {
      const Vector3 camera = middle + Vector3{0, -0.1f, 0.1f};
      for (float yaw = -60; yaw <= 60; yaw += 4)
        for (float pitch = -50; pitch <= 30; pitch += 4) {
          const float y = glm::radians(yaw), p = glm::radians(pitch);
          heads.push_back(camera + 0.15f * Vector3{std::sin(y) * std::cos(p), std::sin(p),
                                                   -std::cos(y) * std::cos(p)});
        }
    } else {
      for (float dx = -0.3f; dx <= 0.301f; dx += 0.02f)
        for (float dz = -0.3f; dz <= 0.301f; dz += 0.02f)
          heads.push_back(middle + Vector3{dx, 0, dz});
    }
    const HeaderBall ball{c.from, (middle - c.from) / c.seconds - 0.5f * w.gravity * c.seconds};
    // Every place, each flight followed to its end.
    std::optional<HeaderAim> every;
    for (size_t i = 0; i < heads.size(); ++i) {
      std::optional<HeadedBall> headed = PredictHeader(w, ball, heads[i]);
      if (!headed) continue;
      const float cost = MissCost(w, headed->ball, c.target, 1.f);
      if (!every || cost < every->cost) every = HeaderAim{i, cost, headed->seconds};
    }
    ASSERT_TRUE(every.has_value());
    std::optional<HeaderAim> best = BestHead(w, ball, heads, c.target, 1.f);
    ASSERT_TRUE(best.has_value());
    EXPECT_EQ(best->index, every->index);
    EXPECT_EQ(best->cost, every->cost);
    EXPECT_EQ(best->seconds, every->seconds);
    aimed += every->cost < 1000.f;
    if (c.bounce == 0) {
      EXPECT_GT(every->cost, 1000.f);
    }
  }
  EXPECT_GE(aimed, 3) << "most cases have a header that reaches the target";
}

}  // namespace
