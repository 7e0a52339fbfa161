// The tutorial on the real "freeScene" in this process (real physics, the scene's own objects):
// its steps driven by their triggers, balls thrown at the real targets on the goal, and the
// real goalkeeper brought on at the end.
#include <string>

#include "ball/ball_drop_script.h"
#include "ball/ball_manager.h"
#include "ball/spawn_button.h"
#include "bodies/humanoid_inv_kinematic.h"
#include "flow/button_pusher_control.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/text_mesh.h"
#include "scenes/player_rig.h"
#include "tests/scenes/free_play/free_scene_run.h"
#include "tutorial/tutorial_script.h"

namespace {

// Plays the whole tutorial inside a loaded scene, with events standing in for the player's
// presses, ball requests and goals, while the targets are hit by thrown physics balls.
// StartTutorial picks the mode and loads the scene, Next and Goal raise a trigger and let the game
// run a moment, and ThrowAt goes through collision. The order matters, since each step hears only
// its own triggers.
class TutorialScene : public FreeSceneRun {
 protected:
  // The flag is static and would otherwise make the next scene started in this process a tutorial
  // too.
  ~TutorialScene() override { TutorialScript::TutorialActivation = false; }
  void StartTutorial(bool noSensor) {
    // Has to be set before Start, as the scene decides between free play and tutorial while
    // starting up.
    TutorialScript::TutorialActivation = true;
    Options o;
    o.seed = 5;
    if (noSensor) o.libraryLoad = "fail:3";
    Start(o);
    RunFor(0.5);
  }
  static std::string Text() {
    return GameObject::Find("TutorialText")->GetComponent<TextMesh>()->text;
  }
  void Next() {
    ButtonPusherControl::tutorialNextPressed.Raise();
    RunFor(0.1);
  }
  void Goal() {
    BallManager::GoalEvent.Raise();
    RunFor(0.1);
  }
  // A ball thrown from 2 m in front of the target straight at it.
  void ThrowAt(const char* target) {
    // The target must be active when this runs, since the result of Find is used unchecked.
    const Vector3 at = GameObject::Find(target)->transform()->position();
    GameObject* ball = GameObject::Create("Ball");
    ball->tag = "Ball";
    ball->transform()->SetPosition(at + Vector3{0, 0, 2});
    auto* rb = ball->AddComponent<Rigidbody>();
    // With gravity the ball would drop about 0.2 m on the way; without it the flight is a straight
    // line.
    rb->SetUseGravity(false);
    ball->AddComponent<SphereCollider>()->SetRadius(0.11f);
    // At 10 m/s the 2 m take about 0.2 s, so the 0.5 s run below leaves time for the hit to be
    // handled.
    rb->SetVelocity({0, 0, -10});
    RunFor(0.5);
  }
};

TEST_F(TutorialScene, TheTargetsOnTheGoalAndTheKeeperAtTheEnd) {
  for (bool noSensor : {false, true}) {
    SCOPED_TRACE(noSensor ? "head-only play" : "sensor play");
    // The log keeps growing over both passes, so lines are counted from these starting values.
    const int first = Logged("firstTARGET Done"), end = Logged("endTutorial"),
              spawn = Logged("GK Spawn");
    StartTutorial(noSensor);
    ASSERT_TRUE(GameObject::Find("Tutorial"));
    EXPECT_TRUE(GameObject::Find("TutorialNextButton"));
    // An object that is switched off isn't found, so Find doubles as a check of what is showing.
    EXPECT_FALSE(GameObject::Find("GoalKeeperModel"));
    EXPECT_FALSE(GameObject::Find("WallGuys"));
    EXPECT_FALSE(GameObject::Find("FREEGAMEText"));
    EXPECT_TRUE(GameObject::Find("TUTORIALText"));
    // Sensor play has the extra kick step, which needs a goal to leave; head-only play reaches the
    // machine's text with one press.
    if (!noSensor) {
      Next();
      EXPECT_TRUE(GameObject::Find("KickButton"));
      Goal();
    } else {
      Next();
    }
    Next();
    if (noSensor)
      BallDropScript::EyePushButton.Raise();
    else
      SpawnButton::ButtonPushToHead.Raise();
    Goal();
    EXPECT_EQ(Text(), "NOW HIT THE TARGET");
    EXPECT_FALSE(GameObject::Find("Target1"));
    Next();
    RunFor(2.1);
    ASSERT_TRUE(GameObject::Find("Target1"));
    EXPECT_TRUE(GameObject::Find(noSensor ? "leftDrop" : "KickButton"));
    ThrowAt("Target1");
    EXPECT_EQ(Logged("firstTARGET Done") - first, 1);
    EXPECT_EQ(Text(), "GREAT JOB! DO IT ONES AGAIN!");
    // The second target comes only after this press; the first hit alone just changes the text.
    Next();
    ASSERT_TRUE(GameObject::Find("Target2"));
    EXPECT_EQ(Logged("GK Spawn") - spawn, 0);
    ThrowAt("Target2");
    EXPECT_EQ(Logged("endTutorial") - end, 1);
    EXPECT_EQ(Logged("GK Spawn") - spawn, 1);
    EXPECT_EQ(Text(), "SCORE A GOAL WHEN THERE\n IS A GOALKEEPER");
    GameObject* keeper = GameObject::Find("GoalKeeperModel");
    ASSERT_TRUE(keeper);
    EXPECT_EQ(keeper->transform()->position(),
              Vector3(0, PitchLayout::kGrassY, PitchLayout::kGoalLineZ));
    EXPECT_FLOAT_EQ(keeper->GetComponentInChildren<HumanoidInvKinematic>()->moveFactor, 0.06f);
    EXPECT_TRUE(GameObject::Find("GoalKeeperAnimation"));
    EXPECT_TRUE(GameObject::Find("RotationBallTrigger"));
    EXPECT_EQ(PlayerPrefs::GetInt("Tutorial"), 1);
    Next();
    Goal();
    EXPECT_EQ(Text(), "YOU SUCCESSFULLY FINISHED TRAINING");
    Next();
    EXPECT_TRUE(GameObject::Find("infoExit"));
    // Ends this scene so that the second pass loads a new one in the other mode.
    Stop();
  }
}

}  // namespace
