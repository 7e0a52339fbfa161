/*
 * Drives the tutorial through event subscriptions: a step sets up the scene, writes its text and
 * subscribes the handler for the next trigger. No variable holds the current step; the armed
 * subscriptions are the only record of it, so a handler that forgot to unsubscribe would run again
 * on a later press or goal. The events belong to other classes and are static, so OnDestroy has to
 * take this object's handlers off them. Start's saved positions and start time are used again only
 * near the end of the chain.
 */
#include "tutorial/tutorial_script.h"

#include "ball/ball_drop_script.h"
#include "ball/ball_manager.h"
#include "ball/spawn_button.h"
#include "bodies/humanoid_inv_kinematic.h"
#include "flow/best_scores.h"
#include "flow/button_pusher_control.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/time.h"
#include "platform/render/text_mesh.h"
#include "sensorlink/game_mode_params.h"
#include "tutorial/remove_ball.h"
#include "tutorial/target_shot_tutorial.h"

namespace {
// Both goalkeeper objects wait here, besides being inactive, until OnShotStreakInvoke puts them
// back.
const Vector3 kOutOfPlay{5000.f, 5000.f, 5000.f};

// An unset object is skipped, so the steps can switch optional ones without testing them first.
void SetActive(GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
auto& Next() { return ButtonPusherControl::tutorialNextPressed; }
auto& Goal() { return BallManager::GoalEvent; }
}  // namespace

void TutorialScript::Start() {
  // Comes before the flag test, so the text is empty even when the tutorial is not going to run.
  tutorialText->text.clear();
  if (!TutorialActivation) {
    Destroy(gameObject());
    return;
  }
  SetActive(TUTORIALText, true);
  startedAt = Time::time();
  if (timeText) timeText->SetEnabled(false);
  for (GameObject* go :
       {FREEGAMEText.get(), rotationCollider.get(), ScoreText.get(), kickerButton.get(),
        headerButton.get(), goalKeeper.get(), goalKeeperAnimation.get()})
    SetActive(go, false);
  // Must be read before the moves below: afterwards both would read kOutOfPlay, and the goalkeeper
  // step would have no place to return them to. Both objects are used directly here, so unlike
  // those passed to SetActive they must be set.
  initGK = goalKeeper->transform()->position();
  initGKAnim = goalKeeperAnimation->transform()->position();
  goalKeeper->transform()->SetPosition(kOutOfPlay);
  goalKeeperAnimation->transform()->SetPosition(kOutOfPlay);
  for (GameObject* guy : wallGuys) SetActive(guy, false);
  if (GameModeParams::NoSensor)
    OnStartTutorialWithoutSensor();
  else
    OnStartTutorialInvoke();
}

void TutorialScript::OnStartTutorialInvoke() {
  SetActive(infoClear, true);
  SetActive(infoKicker, false);
  // The blank line matters to ExerciseReminder: StatementOf keeps only what follows it, so the
  // reminder later reads "KICK THE BALL AND SCORE A GOAL".
  Show("LET'S LEARN HOW TO KICK THE BALL\n\nKICK THE BALL AND SCORE A GOAL", false);
  Next().Subscribe(this, &TutorialScript::OnPressButtonInvoke);
}

void TutorialScript::OnStartTutorialWithoutSensor() {
  SetActive(NoSensorButton1, false);
  SetActive(NoSensorButton2, false);
  SetActive(infoClear, true);
  Show("YOU PLAY THE GAME\n WITHOUT VICOVR SENSOR\nYOU CAN ONLY\n HEAD THE BALL ", false);
  Next().Subscribe(this, &TutorialScript::OnHeaderPart1);
}

void TutorialScript::OnPressButtonInvoke() {
  Next().Unsubscribe(this, &TutorialScript::OnPressButtonInvoke);
  SetActive(infoKicker, true);
  SetActive(kickerButton, true);
  SetActive(infoClear, false);
  // Anchored low, which marks it as a hint: ExerciseReminder does not take it as the exercise's
  // statement.
  Show("PUSH THE BUTTON WITH YOUR\n HAND FOR THE BALL TO APPEAR", true);
  OnPressButton.Raise();
  SpawnButton::ButtonPushToKick.Subscribe(this, &TutorialScript::AddedPictureOff);
  // The goal alone moves the chain on. The button touch subscribed above only clears the picture
  // and the hint.
  Goal().Subscribe(this, &TutorialScript::OnHeaderPart1);
}

void TutorialScript::AddedPictureOff() {
  SpawnButton::ButtonPushToKick.Unsubscribe(this, &TutorialScript::AddedPictureOff);
  SetActive(infoKicker, false);
  // With the text empty, ExerciseReminder shows the last centred instruction again, here the one
  // from OnStartTutorialInvoke.
  Show("", false);
}

// Two routes lead here: a goal in the kick step, or the Next press after the sensorless intro. The
// handler is not told which one fired, so it leaves both events.
void TutorialScript::OnHeaderPart1() {
  Goal().Unsubscribe(this, &TutorialScript::OnHeaderPart1);
  Next().Unsubscribe(this, &TutorialScript::OnHeaderPart1);
  // The kick picture may still be armed when the goal came without a button touch.
  SpawnButton::ButtonPushToKick.Unsubscribe(this, &TutorialScript::AddedPictureOff);
  SetActive(kickerButton, false);
  Tutorial::RemoveBall();
  SetActive(infoKicker, false);
  SetActive(infoHeader, false);
  SetActive(infoClear, true);
  Show("A MASHINE WILL PASS YOU THE BALL\nMAKE A HEADED GOAL", false);
  Next().Subscribe(this, &TutorialScript::OnHeaderPart2);
}

void TutorialScript::OnHeaderPart2() {
  Next().Unsubscribe(this, &TutorialScript::OnHeaderPart2);
  SetActive(infoClear, false);
  SetActive(infoHeader, true);
  if (GameModeParams::NoSensor) {
    SetActive(NoSensorButton1, true);
    SetActive(NoSensorButton2, true);
    Show("KEEP ON LOOKING AT THE\nBUTTON TO GET THE BALL", true);
  } else {
    SetActive(headerButton, true);
    Show("PUSH THE BUTTON WITH YOUR HAND\n TO GET THE BALL", true);
  }
  // Both requests are armed whatever the kind of play. The first to come runs OnHeaderPart3, which
  // drops the two together, so the step cannot run a second time from the other.
  BallDropScript::EyePushButton.Subscribe(this, &TutorialScript::OnHeaderPart3);
  SpawnButton::ButtonPushToHead.Subscribe(this, &TutorialScript::OnHeaderPart3);
}

void TutorialScript::OnHeaderPart3() {
  BallDropScript::EyePushButton.Unsubscribe(this, &TutorialScript::OnHeaderPart3);
  SpawnButton::ButtonPushToHead.Unsubscribe(this, &TutorialScript::OnHeaderPart3);
  SetActive(infoClear, false);
  SetActive(infoHeader, false);
  Show("", false);
  // Armed only once a ball has been asked for, so a goal before that does not finish the header
  // exercise.
  Goal().Subscribe(this, &TutorialScript::preFirstStrike);
}

void TutorialScript::preFirstStrike() {
  Goal().Unsubscribe(this, &TutorialScript::preFirstStrike);
  Tutorial::RemoveBall();
  SetActive(infoClear, true);
  SetActive(headerButton, false);
  SetActive(kickerButton, false);
  // All four ball buttons go off here, whichever pair was shown; OnFirstTryInvoke2 later brings
  // back just the pair for this kind of play.
  SetActive(NoSensorButton1, false);
  SetActive(NoSensorButton2, false);
  Show("NOW HIT THE TARGET", false);
  Next().Subscribe(this, &TutorialScript::OnFirstTryInvoke);
}

void TutorialScript::OnFirstTryInvoke() {
  Next().Unsubscribe(this, &TutorialScript::OnFirstTryInvoke);
  SetActive(infoClear, false);
  Show("", false);
  StartCoroutine(OnFirstTryInvoke2());
}

// During the two seconds no step is armed: Next was unsubscribed before the coroutine started, and
// AllTargetsComplete is subscribed only at its end. The ball buttons stay hidden for the same
// time.
Routine TutorialScript::OnFirstTryInvoke2() {
  co_await WaitForSeconds(2.f);
  BallButtons(true);
  OnFirstTry.Raise();
  TargetShotTutorial::AllTargetsComplete.Subscribe(this, &TutorialScript::OnShotStreakInvoke);
}

void TutorialScript::OnShotStreakInvoke() {
  TargetShotTutorial::AllTargetsComplete.Unsubscribe(this, &TutorialScript::OnShotStreakInvoke);
  Debug::Log("GK Spawn");
  SetActive(headerButton, false);
  SetActive(kickerButton, false);
  SetActive(NoSensorButton1, false);
  SetActive(NoSensorButton2, false);
  SetActive(infoClear, true);
  Show("SCORE A GOAL WHEN THERE\n IS A GOALKEEPER", false);
  // The goalkeeper has been inactive since Start, so the search has to include inactive objects.
  if (auto* ik = goalKeeper->GetComponentInChildren<HumanoidInvKinematic>(true))
    ik->moveFactor = 0.06f;
  // The model first: the animated figure may be its child and must end at its own place.
  goalKeeper->transform()->SetPosition(initGK);
  goalKeeperAnimation->transform()->SetPosition(initGKAnim);
  // Switched on only after the moves above, so the goalkeeper never becomes active while still at
  // kOutOfPlay.
  SetActive(goalKeeper, true);
  SetActive(goalKeeperAnimation, true);
  SetActive(rotationCollider, true);
  // Stored when the goalkeeper step opens, not at the end, so the key is set even if the player
  // leaves before scoring the last goal.
  PlayerPrefs::SetInt("Tutorial", 1);
  OnShotStreak.Raise();
  Next().Subscribe(this, &TutorialScript::OnShotStreakInvoke2);
}

void TutorialScript::OnShotStreakInvoke2() {
  Next().Unsubscribe(this, &TutorialScript::OnShotStreakInvoke2);
  SetActive(infoClear, false);
  BallButtons(true);
  Show("", false);
  // Goals count from here on, after the panel is dismissed; one scored while the instruction is
  // still up does not finish the training.
  Goal().Subscribe(this, &TutorialScript::Congrutalation);
}

void TutorialScript::Congrutalation() {
  Goal().Unsubscribe(this, &TutorialScript::Congrutalation);
  SetActive(infoClear, true);
  Show("YOU SUCCESSFULLY FINISHED TRAINING", false);
  ShowTime();
  Next().Subscribe(this, &TutorialScript::EndTutorial);
}

void TutorialScript::ShowTime() {
  // Runs from Start to the last goal, so the time spent reading panels counts too.
  const float took = Time::time() - startedAt;
  // Offered before the timeText test, so a best time is kept even in a scene that has no text to
  // show it.
  const bool best = BestScores::OfferTutorialTime(took);
  Debug::Log("tutorial time " + BestScores::TimeText(took));
  if (!timeText) return;
  timeText->text = "TIME " + BestScores::TimeText(took) + "\n" +
                   (best ? std::string("NEW BEST!")
                         : "BEST " + BestScores::TimeText(BestScores::TutorialTime()));
  timeText->SetEnabled(true);
}

// The end of the chain: it subscribes nothing, so later presses and goals no longer reach the
// tutorial.
void TutorialScript::EndTutorial() {
  Next().Unsubscribe(this, &TutorialScript::EndTutorial);
  SetActive(infoClear, false);
  SetActive(infoExit, true);
  Show("\nIF YOU WANT TO QUIT TO THE MAIN MENU,\nLOOK BACK AND PUSH THE BUTTON", true);
}

void TutorialScript::Show(const char* text, bool lower) {
  // The anchor carries meaning besides layout: ExerciseReminder reads it together with the text to
  // tell an exercise's statement (centred) from a hint (low). Both are set in this one call, so it
  // does not see a new text with the old anchor.
  tutorialText->anchor = lower ? TextAnchor::LowerCenter : TextAnchor::MiddleCenter;
  tutorialText->text = text;
}

// The ball buttons of this kind of play: the hand buttons with a sensor, the gaze drop
// buttons without one.
void TutorialScript::BallButtons(bool on) {
  if (GameModeParams::NoSensor) {
    SetActive(NoSensorButton1, on);
    SetActive(NoSensorButton2, on);
  } else {
    SetActive(headerButton, on);
    SetActive(kickerButton, on);
  }
}

// Goals are disarmed here; the other triggers' owners clear their events with their objects,
// but a tutorial removed before them must leave no handler behind either.
void TutorialScript::OnDestroy() {
  Goal().Unsubscribe(this, &TutorialScript::preFirstStrike);
  Goal().Unsubscribe(this, &TutorialScript::Congrutalation);
  Goal().Unsubscribe(this, &TutorialScript::OnHeaderPart1);
  // Whichever step was waiting, its handler must go, so all those used with Next are listed; a new
  // step that waits for Next belongs here too. OnHeaderPart1 is also under Goal above, because
  // either event can lead to it.
  for (auto handler : {&TutorialScript::OnPressButtonInvoke, &TutorialScript::OnHeaderPart1,
                       &TutorialScript::OnHeaderPart2, &TutorialScript::OnFirstTryInvoke,
                       &TutorialScript::OnShotStreakInvoke2, &TutorialScript::EndTutorial})
    Next().Unsubscribe(this, handler);
  SpawnButton::ButtonPushToKick.Unsubscribe(this, &TutorialScript::AddedPictureOff);
  SpawnButton::ButtonPushToHead.Unsubscribe(this, &TutorialScript::OnHeaderPart3);
  BallDropScript::EyePushButton.Unsubscribe(this, &TutorialScript::OnHeaderPart3);
  TargetShotTutorial::AllTargetsComplete.Unsubscribe(this, &TutorialScript::OnShotStreakInvoke);
}
