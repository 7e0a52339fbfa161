// The tutorial's objects on a real ball world: the panels, the text, the ball buttons of both
// kinds of play, the wall, the goalkeeper (its IK on a child that stays asleep) and the two
// targets, with a TutorialScript and a TargetShotTutorial wired as the free scene wires them.
// Tests raise the triggers as their owners raise them.
#pragma once

#include <map>
#include <string>

#include "bodies/humanoid_inv_kinematic.h"
#include "flow/button_pusher_control.h"
#include "platform/engine/player_prefs.h"
#include "platform/render/text_mesh.h"
#include "tests/ball/ball_world.h"
#include "tutorial/target_shot_tutorial.h"
#include "tutorial/tutorial_script.h"
#include "tutorial/tutorial_target.h"

// Builds the objects by name, then Tutorial() creates the script, hands it those objects and runs
// its first frame. Two components share the panels, text and buttons: TutorialScript leads the
// steps and TargetShotTutorial handles the targets. Their events are static, so the fixture clears
// them before and after each test. Next and Goal only raise an event; a test that needs a frame
// afterwards runs it itself.
class TutorialWorld : public BallWorld {
 protected:
  TutorialWorld() {
    PreferencesStore::UseMemory();
    ClearEvents();
    for (const char* n : {"infoClear", "infoKicker", "infoHeader", "infoExit", "FREEGAMEText",
                          "TUTORIALText", "RotationBallTrigger", "ScoreText", "KickButton",
                          "HeadButton", "leftDrop", "rightDrop", "WallGuy", "Target1", "Target2"})
      objects[n] = GameObject::Create(n);
    // The rest stay active, among them the buttons, the wall and the score, so a test that finds
    // them off knows the tutorial's start did it.
    for (const char* n :
         {"infoKicker", "infoHeader", "infoExit", "TUTORIALText", "Target1", "Target2"})
      objects[n]->SetActive(false);
    text = GameObject::Create("TutorialText")->AddComponent<TextMesh>("placed");
    keeper = GameObject::Create("GoalKeeperModel");
    keeper->transform()->SetPosition({0, 0, -9});
    // A child of the keeper with a place of its own, so tests can tell its move and return apart
    // from the keeper's.
    keeperAnimation = GameObject::Create("GoalKeeperAnimation", keeper->transform());
    keeperAnimation->transform()->SetPosition({0.5f, 0, -8.5f});
    GameObject* ikObject = GameObject::Create("GoalKeeper", keeper->transform());
    // Switched off before the component is added, so that adding it doesn't wake the IK.
    ikObject->SetActive(false);
    ik = ikObject->AddComponent<HumanoidInvKinematic>();
    // Differs from the 0.06 that the keeper's return sets, so the change can be seen.
    ik->moveFactor = 1;
  }
  ~TutorialWorld() override {
    ClearEvents();
    TutorialScript::TutorialActivation = false;
  }
  // A handler left by one test would be called in the next, on an object that no longer exists.
  static void ClearEvents() {
    ButtonPusherControl::tutorialNextPressed.Clear();
    SpawnButton::ButtonPushToKick.Clear();
    SpawnButton::ButtonPushToHead.Clear();
    BallDropScript::EyePushButton.Clear();
    TargetShotTutorial::AllTargetsComplete.Clear();
    TutorialTarget::targetComplete.Clear();
    for (auto* e : {&TutorialScript::OnStartTutorial, &TutorialScript::OnPressButton,
                    &TutorialScript::OnFirstTry, &TutorialScript::OnShotStreak})
      e->Clear();
  }

  // The tutorial as the free scene places it, started (one frame run).
  TutorialScript* Tutorial(bool active, bool noSensor) {
    // Both flags are set before the component exists, so they hold at whatever point of its start
    // it reads them.
    TutorialScript::TutorialActivation = active;
    GameModeParams::NoSensor = noSensor;
    GameObject* go = GameObject::Create("Tutorial");
    // The references are filled in after AddComponent and must be complete before Step runs the
    // first frame.
    script = go->AddComponent<TutorialScript>();
    script->infoClear = objects["infoClear"];
    script->infoKicker = objects["infoKicker"];
    script->infoHeader = objects["infoHeader"];
    script->infoExit = objects["infoExit"];
    script->tutorialText = text;
    script->wallGuys = {objects["WallGuy"]};
    script->goalKeeper = keeper;
    script->goalKeeperAnimation = keeperAnimation;
    script->rotationCollider = objects["RotationBallTrigger"];
    script->kickerButton = objects["KickButton"];
    script->headerButton = objects["HeadButton"];
    script->NoSensorButton1 = objects["leftDrop"];
    script->NoSensorButton2 = objects["rightDrop"];
    script->ScoreText = objects["ScoreText"];
    script->FREEGAMEText = objects["FREEGAMEText"];
    script->TUTORIALText = objects["TUTORIALText"];
    targets = go->AddComponent<TargetShotTutorial>();
    targets->target1 = objects["Target1"];
    targets->target2 = objects["Target2"];
    targets->infoClear = objects["infoClear"];
    targets->textInfo = text;
    targets->button1 = objects["KickButton"];
    targets->button2 = objects["HeadButton"];
    targets->nosensor1 = objects["leftDrop"];
    targets->nosensor2 = objects["rightDrop"];
    // Unlike the plain pointer script, this turns empty when the object is destroyed; in free mode
    // that happens soon after the start, so check it before using script.
    alive = script;
    Step();
    return script;
  }

  // Reads the object's own switch, not its parents'. An unknown name throws.
  bool Active(const char* name) { return objects.at(name)->activeSelf(); }
  static void Next() { ButtonPusherControl::tutorialNextPressed.Raise(); }
  static void Goal() { BallManager::GoalEvent.Raise(); }

  std::map<std::string, GameObject*> objects;
  TextMesh* text = nullptr;
  GameObject* keeper = nullptr;
  GameObject* keeperAnimation = nullptr;
  HumanoidInvKinematic* ik = nullptr;
  TutorialScript* script = nullptr;
  Ref<TutorialScript> alive;  // the tutorial of the last Tutorial() while it lives
  TargetShotTutorial* targets = nullptr;
};
