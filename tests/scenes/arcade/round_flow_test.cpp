// The arcade round's flow on the real arcade scene in process (real Bullet, the real animator):
// starting, ending at the final table, restarting from it, and the free-play balls after it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ball/attack_point_changer.h"
#include "ball/ball_manager.h"
#include "ball/score_manager.h"
#include "bodies/humanoid_inv_kinematic.h"
#include "calibration/t_pose_calibration.h"
#include "flow/button_pusher_control.h"
#include "flow/game_mode_changer.h"
#include "flow/keeper_skill.h"
#include "platform/animation/animation_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/arcade_scene.h"
#include "sensorlink/game_mode_params.h"
#include "sensorlink/load_next_scene_timed.h"
#include "tests/support/log_capture.h"

namespace {

class RoundFlow : public testing::Test {
 protected:
  RoundFlow() {
    engine.AddSystem(&world);
    engine.AddSystem(&animation);
    Random::InitState(7);
    GameModeParams::ResetFlags();
    LoadNextSceneTimed::ResetFlags();
    BallManager::GoalEvent.Clear();
    engine.RegisterScene("arcadeScene", BuildArcadeScene);
    engine.RegisterScene("changeModeScene", [] {});
  }
  ~RoundFlow() override {
    engine.RemoveSystem(&animation);
    engine.RemoveSystem(&world);
    GameModeParams::ResetFlags();
    LoadNextSceneTimed::ResetFlags();
  }
  // Builds the scene; `before` runs between the build and the start calls.
  void Load(const std::function<void()>& before = [] {}) {
    engine.LoadSceneNow("arcadeScene");
    changer = FindObjectOfType<GameModeChanger>(true);
    before();
    engine.Frame(0.01);
    apc = FindObjectOfType<AttackPointChanger>();
    ball = apc ? apc->Ball.get() : nullptr;
  }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.01 + 0.5); ++i) engine.Frame(0.01);
  }
  static int Logged(const char* text) { return GameLog::Get().CountCaptured(text); }
  bool Parked() const {
    return !ball->enabled() && ball->rb->isKinematic() &&
           !ball->GetComponent<SphereCollider>()->enabled();
  }
  // Every attack point played: five goals, then five goals in front of the wall.
  void PlayRound() {
    for (int i = 0; i < 10; ++i) apc->ChangePosition(true);
  }

  ScopedLogCapture log_;
  Engine engine;
  PhysicsWorld world;
  AnimationSystem animation;
  GameModeChanger* changer = nullptr;
  AttackPointChanger* apc = nullptr;
  BallManager* ball = nullptr;
};

// The whole cycle with a sensor: calibration starts the round in the scene, the last point
// shows the final table with the goals, and the start from there loads the menu after the
// clones are gone and the parked ball is back.
TEST_F(RoundFlow, CalibrationStartsTheRoundItsEndShowsTheTableAndTheNextStartLeaves) {
  Load();
  ASSERT_TRUE(changer && ball);
  GameObject* table = changer->FinalTable;
  table->GetComponent<RectTransform>()->anchoredPosition = {5, -40};
  EXPECT_TRUE(ball->rb->isKinematic()) << "waits for the start";
  changer->calibration->onSuccess.Raise(Quat::identity);
  Run(1.2);
  EXPECT_EQ(Logged("startgame"), 1);
  EXPECT_EQ(Logged("StartGameModeChange"), 1);
  EXPECT_EQ(SceneManager::activeSceneName(), "arcadeScene") << "the first start stays";
  EXPECT_FALSE(ball->rb->isKinematic());
  EXPECT_GE(Logged("wristle"), 1) << "the start put the ball at the first point";
  EXPECT_EQ(apc->ballCount, 0) << "the start's restart is not a missed ball";

  PlayRound();
  EXPECT_EQ(Logged("GUYS!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!1"), 1);
  EXPECT_TRUE(table->activeSelf());
  EXPECT_TRUE(changer->finalAvailable && changer->restart);
  EXPECT_TRUE(Parked());
  Text* goals = table->transform()->Find("FinalTableGoals")->gameObject()->GetComponent<Text>();
  EXPECT_EQ(goals->text, "SCORE: 10/10");
  EXPECT_EQ(FindObjectOfType<ScoreManager>()->shotsDone, 0) << "cleared for the next round";
  Vector2 at = table->GetComponent<RectTransform>()->anchoredPosition;
  EXPECT_EQ(at.x, changer->initFinalPosition.x) << "back at the table's placed position";
  EXPECT_EQ(at.y, changer->initFinalPosition.y);
  EXPECT_FALSE(table->transform()->Find("RestartButton")->gameObject()->activeSelf());

  changer->UnlimitedMode();
  Run(1.2);
  ASSERT_EQ(FindObjectsOfType<BallManager>().size(), 2u) << "a free-play ball came";
  ButtonPusherControl::startGameEvent.Raise();
  engine.Frame(0.01);
  EXPECT_EQ(SceneManager::activeSceneName(), "changeModeScene");
}

// What the restart does with the balls, looked at before the menu replaces the scene.
TEST_F(RoundFlow, TheRestartDestroysEveryCloneAndBringsTheParkedBallBack) {
  Load();
  changer->StartGame();
  Run(0.5);
  changer->Final();
  changer->UnlimitedMode();
  Run(1.2);
  changer->UnlimitedMode();
  Run(1.2);
  ASSERT_EQ(FindObjectsOfType<BallManager>().size(), 3u);
  changer->StartGame();
  EXPECT_FALSE(Parked());
  EXPECT_TRUE(ball->gameObject()->GetComponentInChildren<MeshRenderer>(true)->enabled());
  EXPECT_FALSE(changer->AvailableSpawn);
  engine.Frame(0.01);
  EXPECT_EQ(FindObjectsOfType<BallManager>().size(), 0u) << "the scene has moved on";
}

// A calibration success while the round runs only resets the point's ball count and hides the
// start controls; the ball is not started again.
TEST_F(RoundFlow, ACalibrationDuringTheRoundResetsTheCountWithoutARestart) {
  Load();
  changer->StartGame();
  Run(1.5);
  apc->ballCount = 2;
  changer->StartScreen->SetActive(true);
  int restarts = Logged("wristle");
  changer->calibration->onSuccess.Raise(Quat::identity);
  Run(1.5);
  EXPECT_EQ(apc->ballCount, -1);
  EXPECT_EQ(Logged("startgame"), 2);
  EXPECT_EQ(Logged("StartGameModeChange"), 1);
  EXPECT_EQ(Logged("wristle"), restarts);
  EXPECT_FALSE(changer->StartScreen->activeSelf());
  EXPECT_EQ(SceneManager::activeSceneName(), "arcadeScene");
}

// Outside the arcade (free play, the tutorial, zombies clear the flag) the changer switches
// itself off and a calibration starts nothing; head-only it still sets the keeper's move factor.
TEST_F(RoundFlow, OutsideTheArcadeACalibrationDoesNothing) {
  for (bool noSensor : {false, true}) {
    SCOPED_TRACE(noSensor ? "head-only" : "sensor");
    GameLog::Get().StartCapture();  // anew for each case
    Load([noSensor] {
      GameModeParams::arcadeMode = false;
      GameModeParams::NoSensor = noSensor;
    });
    ASSERT_TRUE(changer);
    EXPECT_FALSE(changer->gameObject()->activeSelf());
    TPoseCalibration* calibration = FindObjectOfType<TPoseCalibration>();
    ASSERT_TRUE(calibration);
    apc->ballCount = 1;
    calibration->onSuccess.Raise(Quat::identity);
    Run(1.5);
    EXPECT_EQ(Logged("startgame"), 0);
    EXPECT_EQ(apc->ballCount, 1);
    EXPECT_TRUE(ball->rb->isKinematic());
    EXPECT_EQ(changer->calibration1->activeSelf(), !noSensor);
    float keeperSpeed = 0.f;
    for (auto* ik : FindObjectsOfType<HumanoidInvKinematic>())
      if (!ik->isWall()) keeperSpeed = ik->moveFactor;
    // The head-only 0.09, then the keeper's skill's head-only base on it.
    const KeeperSkill* skill = FindObjectOfType<KeeperSkill>();
    ASSERT_TRUE(skill);
    EXPECT_EQ(std::fabs(keeperSpeed - 0.09f * skill->headOnlySpeed) < 1e-6f, noSensor)
        << keeperSpeed;
  }
}

// Head-only arcade: the start screen's button starts, the final table is the head-only one at
// the sensor table's placed position, and a missing restart control is skipped.
TEST_F(RoundFlow, HeadOnlyPlayEndsAtItsOwnTableWhereTheSensorTableWasPlaced) {
  Load([this] {
    GameModeParams::NoSensor = true;
    LoadNextSceneTimed::NOVICOVR = true;
    changer->FinalTable->GetComponent<RectTransform>()->anchoredPosition = {12, 34};
    Destroy(changer->RestartNoSensor.get());
  });
  EXPECT_EQ(changer->FinalTable.get(), changer->NoVrTable.get());
  EXPECT_TRUE(changer->StartScreen->activeSelf());
  EXPECT_TRUE(changer->banner->activeSelf());
  EXPECT_FALSE(changer->calibration1->activeSelf());
  EXPECT_TRUE(apc->NOVICOVR);
  ButtonPusherControl::startGameEvent.Raise();
  Run(1.5);
  EXPECT_FALSE(changer->StartScreen->activeSelf());
  PlayRound();
  GameObject* table = changer->NoVrTable;
  EXPECT_TRUE(table->activeSelf());
  Vector2 at = table->GetComponent<RectTransform>()->anchoredPosition;
  EXPECT_EQ(at.x, 12.f);
  EXPECT_EQ(at.y, 34.f);
}

// At most one free-play ball is pending: asks during the cool-down are only logged.
TEST_F(RoundFlow, ASpawnAskedDuringTheCooldownOnlyLogs) {
  Load();
  changer->UnlimitedMode();
  changer->SpawnAnotherBall();
  Run(0.5);
  changer->SpawnAnotherBall();
  Run(0.7);
  EXPECT_EQ(Logged("!!!!!!!!!!!!!!"), 3);
  EXPECT_EQ(FindObjectsOfType<BallManager>().size(), 2u) << "the arcade ball and one clone";
  changer->SpawnAnotherBall();
  Run(1.1);
  EXPECT_EQ(FindObjectsOfType<BallManager>().size(), 3u) << "after the cool-down, one more";
}

// The table's slide of the sensor continuation: up 700 in 2 s after 3 s, the restart button
// shown, down 150, then a ball.
TEST_F(RoundFlow, TheSensorContinuationSlidesTheTableAndShowsTheRestartButton) {
  Load();
  changer->StartGame();
  Run(0.5);
  PlayRound();
  GameObject* table = changer->FinalTable;
  GameObject* again = table->transform()->Find("RestartButton")->gameObject();
  const float placed = changer->initFinalPosition.y;
  Run(2.9);
  EXPECT_NEAR(table->GetComponent<RectTransform>()->anchoredPosition.y, placed, 1e-3f);
  EXPECT_FALSE(again->activeSelf());
  Run(4);
  EXPECT_NEAR(table->GetComponent<RectTransform>()->anchoredPosition.y, placed + 550.f, 0.5f);
  EXPECT_TRUE(again->activeInHierarchy());
  EXPECT_GE(Logged("!!!!!!!!!!!!!!"), 1);
}

}  // namespace
