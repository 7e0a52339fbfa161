// The real play scenes in this process (free play, the menu before it, the arcade), played
// through the virtual player on real physics: kicks through the rig and their speed on the shot
// board, the solid body, head-only delivery, the kick-speed choice, the TV camera's view.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/window/developer_camera.h"
#include "ball/ball_drop_script.h"
#include "ball/ball_manager.h"
#include "ball/new_ball_kick_control.h"
#include "ball/score_manager.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "scenes/pitch.h"
#include "scenes/player_rig.h"
#include "scenes/tv_camera.h"
#include "tests/scenes/free_play/free_scene_run.h"

namespace {
using namespace PitchLayout;

class FreeScene : public FreeSceneRun {
 protected:
  BallManager* WaitForTheFirstBall() {
    RunUntil([] { return FindObjectOfType<BallManager>() != nullptr; }, 5);
    return FindObjectOfType<BallManager>();
  }
  // Steps so that the left hip stands 0.3 m behind the resting ball, then kicks it at the
  // goal with the left leg; returns the ball's top speed over the next 1.5 s.
  float KickTheRestingBall(BallManager* ball, float strength) {
    const nuitrack::BodyPose pose = player().PoseAt(Now());
    const Vector3 hip = player().model().Hip(pose, nuitrack::kLeft);
    const Vector3 b = ball->transform()->position();
    player().Step(Now(), b.x - hip.x, b.z + 0.35f - hip.z);
    RunFor(1.0);
    player().Kick(Now(), nuitrack::kLeft, 0, strength);
    Ref<BallManager> alive = ball;
    float top = 0;
    for (int i = 0; i < 90 && alive; ++i) {
      Frame();
      if (alive) top = std::max(top, Vec3::Magnitude(ball->rb->velocity()));
    }
    return top;
  }
};

// The kick force over one 0.01 s step at the top clamped foot speed: 19 m/s along the ground
// and the 3.8 m/s lift (scenes/pitch.h).
const float kTopKickSpeed = std::hypot(0.75f * Pitch::kSpeedMult * 0.01f / Pitch::kBallMass,
                                       0.15f * Pitch::kSpeedMult * 0.01f / Pitch::kBallMass);

TEST_F(FreeScene, AKickThroughTheRigLeavesAtTheTunedSpeedThoughFootAndShinBothTouch) {
  const struct {
    float strength;
    float atLeast;
  } cases[] = {
      {0.3f, 0.5f * kTopKickSpeed}, {0.7f, 0.85f * kTopKickSpeed}, {0.9f, 0.85f * kTopKickSpeed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.strength);
    Options o;
    o.seed = 7;
    Start(o);
    Calibrate();
    BallManager* ball = WaitForTheFirstBall();
    ASSERT_NE(ball, nullptr);
    const int touches = LoggedEndingWith(" speed");
    const float top = KickTheRestingBall(ball, c.strength);
    EXPECT_GE(LoggedEndingWith(" speed") - touches, 2) << "the foot and the shin touched it";
    EXPECT_LE(top, kTopKickSpeed * 1.02f);
    EXPECT_GE(top, c.atLeast);
    Stop();
  }
}

// The tracked body is solid: a ball thrown at the chest bounces off (the ball has no bounce of
// its own, so it comes back slowly) instead of passing through.
TEST_F(FreeScene, ABallThrownAtTheChestBouncesOff) {
  Options o;
  o.seed = 7;
  Start(o);
  Calibrate();
  ASSERT_NE(WaitForTheFirstBall(), nullptr);  // the resting ball, 0.5 m in front, stays out of it
  const Vector3 chest = 0.5f * (GameObject::Find("torso")->transform()->position() +
                                GameObject::Find("neck")->transform()->position());
  const Vector3 from = chest + Vector3{0, 0, -3};
  const float T = 0.4f;
  Ref<GameObject> ball = Pitch::BallTemplate().Instantiate(from, Quat::identity);
  Rigidbody* rb = ball->GetComponent<Rigidbody>();
  rb->SetVelocity((chest - from) / T - 0.5f * T * Vector3{0, -9.81f, 0});
  float deepest = from.z, back = 0;  // back: its fastest speed away from the body
  for (int i = 0; i < 60; ++i) {
    Frame();
    ASSERT_TRUE(ball);
    deepest = std::max(deepest, ball->transform()->position().z);
    back = std::min(back, rb->velocity().z);
  }
  EXPECT_LT(deepest, chest.z) << "it passed into the body";
  EXPECT_LT(back, -0.3f) << "it did not bounce off";
  EXPECT_LT(ball->transform()->position().z, chest.z - 0.1f);
}

// Head-only play: a throw from either machine, from anywhere in its range, reaches the head
// (the team-mate and the gaze buttons stand off or let through every flight) and is not
// replaced in mid-air.
TEST_F(FreeScene, EveryThrowOfBothMachinesReachesTheHead) {
  Options o;
  o.seed = 7;
  o.libraryLoad = "fail:3";
  Start(o);
  RunFor(0.5);
  ASSERT_TRUE(GameModeParams::NoSensor);
  GameObject* head = GameObject::Find("HeadNoSensor");
  ASSERT_NE(head, nullptr);
  const struct {
    const char* machine;
    float from, to;  // the x range its gaze button throws from
  } machines[] = {{"DropMachine", 4.6f, 7.6f}, {"RightDropMachine", -7.7f, -4.7f}};
  for (const auto& m : machines) {
    auto* dropper = GameObject::Find(m.machine)->GetComponent<BallDropScript>();
    ASSERT_NE(dropper, nullptr) << m.machine;
    for (int i = 0; i <= 4; ++i) {
      const float x = m.from + (m.to - m.from) * static_cast<float>(i) / 4;
      SCOPED_TRACE(std::string(m.machine) + " x " + std::to_string(x));
      dropper->DropBall(x);
      Ref<GameObject> ball = dropper->ball;
      float nearest = 1e9f;
      for (int f = 0; f < 160 && ball; ++f) {  // held 1.2 s, then 1 s in the air
        Frame();
        if (ball)
          nearest = std::min(nearest, Vec3::Distance(ball->transform()->position(),
                                                     head->transform()->position()));
      }
      EXPECT_TRUE(ball) << "gone before it arrived";
      EXPECT_LT(nearest, 0.12f + Pitch::kBallRadius + 0.02f);
    }
  }
}

// "rightDrop" by gaze throws from the right machine and leaves the left one where it stands.
TEST_F(FreeScene, TheModesCaptionStandsClearOfTheGoalsCelebrationPanel) {
  Options o;
  o.seed = 7;
  Start(o);
  RunFor(0.1);
  GameObject* panel = GameObject::Find("GoalCelebration");
  GameObject* caption = GameObject::Find("FREEGAMEText");
  ASSERT_TRUE(panel && caption);
  const float panelTop =
      panel->transform()->position().y + 0.5f * panel->GetComponent<MeshRenderer>()->size.y;
  const auto* text = caption->GetComponent<TextMesh>();
  const float captionBottom = caption->transform()->position().y - 0.5f * text->characterSize;
  EXPECT_GT(captionBottom, panelTop) << "both face the player over the goal";
}

TEST_F(FreeScene, RightDropMovesOnlyTheRightMachine) {
  Options o;
  o.seed = 7;
  o.libraryLoad = "fail:3";
  Start(o);
  RunFor(0.5);
  Transform* left = GameObject::Find("DropMachine")->transform();
  Transform* right = GameObject::Find("RightDropMachine")->transform();
  const Vector3 leftAt = left->position();
  LookAt("rightDrop", 10);
  ASSERT_TRUE(RunUntil([] { return FindObjectOfType<BallManager>() != nullptr; }, 4));
  RunFor(0.1);
  EXPECT_EQ(left->position(), leftAt);
  EXPECT_GE(right->position().x, -7.7f);
  EXPECT_LE(right->position().x, -4.7f);
  EXPECT_EQ(
      Vec3::Distance(FindObjectOfType<BallManager>()->transform()->position(), right->position()),
      0.f);
}

// `--camera tv` shows what the TV build's camera of the scene shows, in the menu and in play.
TEST_F(FreeScene, TheTvDeveloperViewSitsOnTheScenesTvCamera) {
  for (const char* scene : {"changeModeScene", "freeScene"}) {
    SCOPED_TRACE(scene);
    Options o;
    o.seed = 7;
    Start(o, scene);
    RunFor(0.2);
    GameObject* tv = GameObject::Find(TvCamera::kName);
    EXPECT_EQ(tv, nullptr) << "inactive outside the TV build";
    DeveloperCamera* view = DeveloperCamera::Create("tv");
    ASSERT_NE(view, nullptr);
    view->Place(1.f / 60);
    Transform* placed = nullptr;
    for (Camera* c : FindObjectsOfType<Camera>(true))
      if (c->gameObject()->name == TvCamera::kName) placed = c->transform();
    ASSERT_NE(placed, nullptr);
    EXPECT_LT(Vec3::Distance(view->transform()->position(), placed->position()), 1e-4f);
    EXPECT_LT(Quat::Angle(view->transform()->rotation(), placed->rotation()), 0.01f);
    Stop();
  }
}

// In the arcade the shot board is offered the kick's speed (shown times a factor in [5.8, 6.5]):
// a kick lies between the slowest and the fastest clamped foot speed.
TEST_F(FreeScene, TheArcadeShotBoardShowsTheSpeedOfAScriptedKick) {
  Options o;
  o.seed = 3;
  o.player = "script:tests/fixtures/arcade_goal.txt";
  Start(o, "arcadeScene");
  RunFor(8);
  ScoreManager* board = FindObjectOfType<ScoreManager>();
  ASSERT_NE(board, nullptr);
  ASSERT_GE(Logged("speed foot", true), 1) << "the foot met the ball";
  const float slowest = 0.45f * Pitch::kSpeedMult * 0.01f / Pitch::kBallMass;
  EXPECT_GE(board->speed[0], 5.8f * slowest);
  EXPECT_LE(board->speed[0], 6.5f * kTopKickSpeed * 1.02f);
}

// "Faster balls" pressed in the menu by gaze is still the limit in free play.
TEST_F(FreeScene, TheMenusKickSpeedChoiceLastsIntoPlay) {
  Options o;
  o.seed = 7;
  Start(o, "changeModeScene");
  RunFor(0.5);
  const float before = NewBallKickControl::spd;
  LookAt("mass+", 10);
  ASSERT_TRUE(RunUntil([&] { return NewBallKickControl::spd > before; }, 3));
  LookAt("FreeMode", 10);
  const float chosen = NewBallKickControl::spd;
  ASSERT_TRUE(RunUntil([&] { return engine_->activeSceneName() == "freeScene"; }, 5));
  RunFor(0.5);
  ASSERT_NE(FindObjectOfType<NewBallKickControl>(), nullptr);
  EXPECT_GE(chosen, before * 1.2f - 1e-3f);
  EXPECT_FLOAT_EQ(NewBallKickControl::spd, chosen);
}

}  // namespace
