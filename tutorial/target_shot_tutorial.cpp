/*
 * Runs a two-hit exercise as a small state machine on targetsDone, which goes 0, 1, 2 and ignores
 * hits after that. The first hit arms ClearTable on the next-button event, and ClearTable sets up
 * the second target. The second hit raises AllTargetsComplete. The ball buttons are hidden after
 * each hit, so no new ball can be requested from them until the next step shows them.
 */
#include "tutorial/target_shot_tutorial.h"

#include "flow/button_pusher_control.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/game_object.h"
#include "platform/render/text_mesh.h"
#include "sensorlink/game_mode_params.h"
#include "tutorial/remove_ball.h"
#include "tutorial/tutorial_target.h"

namespace {
// Lets scene objects be unset; textInfo has no such check and must be set.
void SetActive(GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

void TargetShotTutorial::Start() {
  targetsDone = 0;
  TutorialScript::OnFirstTry.Subscribe(this, &TargetShotTutorial::StartTutorial);
  TutorialTarget::targetComplete.Subscribe(this, &TargetShotTutorial::OnTargetDone);
}

void TargetShotTutorial::StartTutorial() { SetActive(target1, true); }

void TargetShotTutorial::OnTargetDone() {
  if (targetsDone == 0) {
    SetActive(infoClear, true);
    textInfo->anchor = TextAnchor::MiddleCenter;
    textInfo->text = "GREAT JOB! DO IT ONES AGAIN!";
    ButtonPusherControl::tutorialNextPressed.Subscribe(this, &TargetShotTutorial::ClearTable);
    HideBallButtons();
    targetsDone = 1;
    Debug::Log("firstTARGET Done");
  } else if (targetsDone == 1) {
    SetActive(infoClear, false);
    ClearText();
    // ClearTable is still armed if this hit came before the button press; left so, a later press
    // would bring up the second target after the end.
    ButtonPusherControl::tutorialNextPressed.Unsubscribe(this, &TargetShotTutorial::ClearTable);
    targetsDone = 2;
    EndTutorial();
  }
}

void TargetShotTutorial::ClearTable() {
  // One press per praise: a second would remove the new ball.
  ButtonPusherControl::tutorialNextPressed.Unsubscribe(this, &TargetShotTutorial::ClearTable);
  SetActive(target2, true);
  Tutorial::RemoveBall();
  SetActive(infoClear, false);
  ClearText();
  const bool noSensor = GameModeParams::NoSensor;
  SetActive(noSensor ? nosensor1 : button1, true);
  SetActive(noSensor ? nosensor2 : button2, true);
}

void TargetShotTutorial::EndTutorial() {
  Tutorial::RemoveBall();
  HideBallButtons();
  Debug::Log("endTutorial");
  AllTargetsComplete.Raise();
  TutorialTarget::targetComplete.Unsubscribe(this, &TargetShotTutorial::OnTargetDone);
}

void TargetShotTutorial::HideBallButtons() {
  for (GameObject* go : {button1.get(), button2.get(), nosensor1.get(), nosensor2.get()})
    SetActive(go, false);
}

void TargetShotTutorial::ClearText() { textInfo->text.clear(); }

void TargetShotTutorial::OnDestroy() {
  TutorialScript::OnFirstTry.Unsubscribe(this, &TargetShotTutorial::StartTutorial);
  TutorialTarget::targetComplete.Unsubscribe(this, &TargetShotTutorial::OnTargetDone);
  ButtonPusherControl::tutorialNextPressed.Unsubscribe(this, &TargetShotTutorial::ClearTable);
  AllTargetsComplete.Clear();
}
