// The guided tutorial's chain of steps with and without the sensor: each trigger in turn, the
// text with its anchor and the objects shown after it; triggers no step waits for change
// nothing. Then the start in free mode, the head step's two triggers, the goalkeeper's return
// and what the tutorial leaves subscribed when it goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tutorial/tutorial_world.h"

namespace {

// Each test starts a tutorial in the shared world and drives it by static events, the same ones
// its steps subscribe to. Fire raises one event or lets time pass, then runs a frame; Walk does so
// for a table of rows and compares the text, its anchor and the named objects after each. The
// tutorial's state carries over from row to row, so a table is one continuous playthrough and its
// rows can't be reordered. Where a step's waiting matters, the tests count the subscribers on the
// events.
enum class Trigger { Next, Goal, KickTouch, HeadTouch, GazeDrop, Wait, TargetsDone };

// One trigger and what must hold after it. Only the objects named in the row are checked, so an
// empty list claims nothing about the others.
struct Row {
  Trigger trigger;
  const char* text;  // nullptr: unchanged by this trigger
  // Compared only when text is set; a row with nullptr keeps the last expected anchor, whatever is
  // written here.
  TextAnchor anchor;
  // Names must be keys of the world's objects map, because Active looks them up with at(), which
  // throws on an unknown one.
  std::vector<const char*> on, off;
};

constexpr auto kMiddle = TextAnchor::MiddleCenter;
constexpr auto kLower = TextAnchor::LowerCenter;

class TutorialChain : public TutorialWorld {
 protected:
  void Fire(Trigger t) {
    switch (t) {
      case Trigger::Next:
        Next();
        break;
      case Trigger::Goal:
        Goal();
        break;
      case Trigger::KickTouch:
        SpawnButton::ButtonPushToKick.Raise();
        break;
      case Trigger::HeadTouch:
        SpawnButton::ButtonPushToHead.Raise();
        break;
      case Trigger::GazeDrop:
        BallDropScript::EyePushButton.Raise();
        break;
      case Trigger::Wait:
        // Outlasts the pause before the targets: Target1 is still off right after the Next press
        // that starts the target step and on after this wait.
        Seconds(2.1f);
        break;
      case Trigger::TargetsDone:
        TargetShotTutorial::AllTargetsComplete.Raise();
        break;
    }
    // The frame lets work that the handler left for the next update happen before anything is
    // checked.
    Step();
  }
  // Carries the expected text and anchor forward in shown and anchor. After a row that sets "" and
  // MiddleCenter, each nullptr row still expects exactly these, so a trigger that wrongly moves
  // the tutorial on fails at its own row.
  void Walk(const std::vector<Row>& rows) {
    // Starting from what is on screen lets a table begin with a nullptr row and lets a test fire
    // triggers before it walks.
    std::string shown = text->text;
    TextAnchor anchor = text->anchor;
    for (size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE("row " + std::to_string(i));
      const Row& r = rows[i];
      Fire(r.trigger);
      if (r.text) {
        shown = r.text;
        anchor = r.anchor;
      }
      EXPECT_EQ(text->text, shown);
      EXPECT_EQ(text->anchor, anchor);
      for (const char* n : r.on) EXPECT_TRUE(Active(n)) << n;
      for (const char* n : r.off) EXPECT_FALSE(Active(n)) << n;
    }
  }
};

// The texts are compared whole, so line breaks and leading or trailing spaces are part of what is
// expected.
const char* kIntro = "LET'S LEARN HOW TO KICK THE BALL\n\nKICK THE BALL AND SCORE A GOAL";
const char* kIntroHeadOnly =
    "YOU PLAY THE GAME\n WITHOUT VICOVR SENSOR\nYOU CAN ONLY\n HEAD THE BALL ";
const char* kKickButton = "PUSH THE BUTTON WITH YOUR\n HAND FOR THE BALL TO APPEAR";
const char* kMachine = "A MASHINE WILL PASS YOU THE BALL\nMAKE A HEADED GOAL";
const char* kHeadButton = "PUSH THE BUTTON WITH YOUR HAND\n TO GET THE BALL";
// Takes the place of kHeadButton in head-only play, where the ball is asked for by gaze.
const char* kLookButton = "KEEP ON LOOKING AT THE\nBUTTON TO GET THE BALL";
const char* kTarget = "NOW HIT THE TARGET";
const char* kKeeper = "SCORE A GOAL WHEN THERE\n IS A GOALKEEPER";
const char* kDone = "YOU SUCCESSFULLY FINISHED TRAINING";
const char* kExit = "\nIF YOU WANT TO QUIT TO THE MAIN MENU,\nLOOK BACK AND PUSH THE BUTTON";

TEST_F(TutorialChain, SensorPlayRunsEveryStepOnceAndIgnoresTriggersNoStepWaitsFor) {
  Tutorial(true, false);
  EXPECT_EQ(text->text, kIntro);
  EXPECT_EQ(text->anchor, kMiddle);
  for (const char* n : {"TUTORIALText", "infoClear"}) EXPECT_TRUE(Active(n)) << n;
  for (const char* n : {"FREEGAMEText", "RotationBallTrigger", "ScoreText", "KickButton",
                        "HeadButton", "WallGuy", "infoKicker"})
    EXPECT_FALSE(Active(n)) << n;
  // The first Goal comes while the intro waits for Next, so nothing moves. After the kick step
  // begins, only a touch or a goal counts: the touch clears the text and picture, a second touch
  // and a press do nothing, and the goal brings the machine's text. That step again waits for
  // Next, not for a goal.
  Walk({
      {Trigger::Goal, nullptr, kMiddle, {"infoClear"}, {"KickButton"}},
      {Trigger::Next, kKickButton, kLower, {"infoKicker", "KickButton"}, {"infoClear"}},
      {Trigger::Next, nullptr, kLower, {"infoKicker"}, {}},  // extra presses before a goal
      {Trigger::Next, nullptr, kLower, {"infoKicker"}, {}},
      {Trigger::KickTouch, "", kMiddle, {"KickButton"}, {"infoKicker"}},
      {Trigger::KickTouch, nullptr, kMiddle, {}, {"infoKicker"}},
      {Trigger::Next, nullptr, kMiddle, {}, {}},
      {Trigger::Goal, kMachine, kMiddle, {"infoClear"}, {"KickButton", "infoHeader"}},
      {Trigger::Goal, nullptr, kMiddle, {"infoClear"}, {}},
      {Trigger::Next, kHeadButton, kLower, {"infoHeader", "HeadButton"}, {"infoClear"}},
      {Trigger::Goal, nullptr, kLower, {"infoHeader"}, {}},  // no ball asked for yet
  });
}

TEST_F(TutorialChain, SensorPlayFromTheHeadStepToTheExit) {
  Tutorial(true, false);
  // The shortest way to the head step: Next leaves the intro, the goal ends the kick step without
  // a touch, Next leaves the machine's text.
  for (Trigger t : {Trigger::Next, Trigger::Goal, Trigger::Next}) Fire(t);
  // An assert, since a walk begun from another step would fail in every row and hide the cause.
  ASSERT_EQ(text->text, kHeadButton);
  // Target1 and the buttons come only with the Wait row, not with the press before it. Each goal
  // or press repeated after a step has moved on must leave the text alone, and the exit step
  // answers neither.
  Walk({
      {Trigger::HeadTouch, "", kMiddle, {"HeadButton"}, {"infoHeader", "infoClear"}},
      {Trigger::Next, nullptr, kMiddle, {}, {"infoClear"}},
      {Trigger::Goal, kTarget, kMiddle, {"infoClear"}, {"HeadButton", "KickButton"}},
      {Trigger::Goal, nullptr, kMiddle, {}, {}},
      {Trigger::Next, "", kMiddle, {}, {"infoClear", "Target1", "KickButton"}},
      {Trigger::Wait, nullptr, kMiddle, {"KickButton", "HeadButton", "Target1"}, {}},
      {Trigger::Next, nullptr, kMiddle, {}, {"infoClear"}},
      {Trigger::TargetsDone, kKeeper, kMiddle, {"infoClear"}, {"KickButton", "HeadButton"}},
      {Trigger::Goal, nullptr, kMiddle, {"infoClear"}, {}},
      {Trigger::Next, "", kMiddle, {"KickButton", "HeadButton"}, {"infoClear", "leftDrop"}},
      {Trigger::Next, nullptr, kMiddle, {}, {"infoClear"}},
      {Trigger::Goal, kDone, kMiddle, {"infoClear"}, {}},
      {Trigger::Goal, nullptr, kMiddle, {"infoClear"}, {}},
      {Trigger::Next, kExit, kLower, {"infoExit"}, {"infoClear"}},
      {Trigger::Next, nullptr, kLower, {"infoExit"}, {}},
      {Trigger::Goal, nullptr, kLower, {"infoExit"}, {}},
  });
}

TEST_F(TutorialChain, HeadOnlyPlaySkipsTheKickingStepsAndUsesTheGazeButtons) {
  Tutorial(true, true);
  EXPECT_EQ(text->text, kIntroHeadOnly);
  EXPECT_EQ(text->anchor, kMiddle);
  // The world creates both gaze buttons active, so finding them off shows that the tutorial's
  // start hid them.
  EXPECT_FALSE(Active("leftDrop"));
  EXPECT_FALSE(Active("rightDrop"));
  // There is no kick step: the first Next goes from the intro straight to the machine's text. From
  // there the steps match sensor play, with leftDrop and rightDrop where that has KickButton and
  // HeadButton, which must stay off even once the targets are out.
  Walk({
      {Trigger::Goal, nullptr, kMiddle, {"infoClear"}, {}},
      {Trigger::Next, kMachine, kMiddle, {"infoClear"}, {"infoKicker", "KickButton"}},
      {Trigger::Next,
       kLookButton,
       kLower,
       {"infoHeader", "leftDrop", "rightDrop"},
       {"infoClear", "HeadButton"}},
      {Trigger::GazeDrop, "", kMiddle, {}, {"infoHeader"}},
      {Trigger::Goal, kTarget, kMiddle, {"infoClear"}, {"leftDrop", "rightDrop"}},
      {Trigger::Next, "", kMiddle, {}, {"infoClear"}},
      {Trigger::Wait,
       nullptr,
       kMiddle,
       {"leftDrop", "rightDrop", "Target1"},
       {"KickButton", "HeadButton"}},
      {Trigger::TargetsDone, kKeeper, kMiddle, {"infoClear"}, {"leftDrop", "rightDrop"}},
      {Trigger::Next, "", kMiddle, {"leftDrop", "rightDrop"}, {"KickButton", "HeadButton"}},
      {Trigger::Goal, kDone, kMiddle, {"infoClear"}, {}},
      {Trigger::Next, kExit, kLower, {"infoExit"}, {"infoClear"}},
  });
}

TEST_F(TutorialChain, FreeModeRemovesTheTutorialAndShowsNothing) {
  Tutorial(false, false);
  Step();
  EXPECT_FALSE(alive) << "the tutorial's object is gone";
  // The world puts "placed" in this text, so an empty one means the start cleared it.
  EXPECT_EQ(text->text, "");
  EXPECT_TRUE(Active("FREEGAMEText"));
  EXPECT_FALSE(Active("TUTORIALText"));
  for (const char* n : {"KickButton", "HeadButton", "WallGuy", "infoClear"})
    EXPECT_TRUE(Active(n)) << n << " stays as placed";
  EXPECT_TRUE(keeper->activeSelf());
  EXPECT_EQ(keeper->transform()->position(), Vector3(0, 0, -9));
  // Nothing may stay subscribed, or a later press or goal would call into the removed tutorial.
  EXPECT_EQ(ButtonPusherControl::tutorialNextPressed.Count(), 0);
  EXPECT_EQ(BallManager::GoalEvent.Count(), 0);
}

// Whichever of the two ball requests comes first moves the step on, once.
TEST_F(TutorialChain, TheHeadStepAdvancesOnceOnTheFirstBallRequest) {
  // Both orders run in one world, so each pass has to end its own tutorial before the next one
  // starts.
  for (Trigger first : {Trigger::GazeDrop, Trigger::HeadTouch}) {
    SCOPED_TRACE(first == Trigger::GazeDrop ? "gaze first" : "head button first");
    Tutorial(true, false);
    for (Trigger t : {Trigger::Next, Trigger::Goal, Trigger::Next}) Fire(t);
    ASSERT_EQ(text->text, kHeadButton);
    Fire(first);
    EXPECT_EQ(text->text, "");
    // The first request must drop both subscriptions, not just the one that was raised.
    EXPECT_EQ(BallDropScript::EyePushButton.Count(), 0);
    EXPECT_EQ(SpawnButton::ButtonPushToHead.Count(), 0);
    // If the second request were still heard, it would subscribe another goal handler and the
    // count below would be 2.
    Fire(first == Trigger::GazeDrop ? Trigger::HeadTouch : Trigger::GazeDrop);
    EXPECT_EQ(BallManager::GoalEvent.Count(), 1) << "one goal step armed";
    Fire(Trigger::Goal);
    EXPECT_EQ(text->text, kTarget);
    // Static events outlive the pass; a tutorial left alive would answer the next pass's triggers
    // as well.
    Destroy(script->gameObject());
    Step();
  }
}

TEST_F(TutorialChain, TheKeeperIsOutOfPlayUntilTheTargetsAreDone) {
  // Read before the tutorial starts, because its start moves the keeper's animation away; these
  // are the places both must come back to.
  const Vector3 keeperAt = keeper->transform()->position();
  const Vector3 animationAt = keeperAnimation->transform()->position();
  Tutorial(true, false);
  const Vector3 far{5000, 5000, 5000};
  auto outOfPlay = [&] {
    EXPECT_FALSE(keeper->activeSelf());
    EXPECT_FALSE(keeperAnimation->activeSelf());
    EXPECT_EQ(keeperAnimation->transform()->position(), far);
    EXPECT_FALSE(Active("RotationBallTrigger"));
  };
  outOfPlay();
  // Leads through the kick and head steps to the target step with the targets showing, the last
  // moment at which the keeper must still be away.
  for (Trigger t : {Trigger::Next, Trigger::Goal, Trigger::Next, Trigger::HeadTouch, Trigger::Goal,
                    Trigger::Next, Trigger::Wait})
    Fire(t);
  outOfPlay();
  EXPECT_EQ(PlayerPrefs::GetInt("Tutorial", 0), 0);
  EXPECT_EQ(Logged("GK Spawn"), 0);
  int streak = 0;
  // Subscribed just before the trigger, so the count covers this one event.
  TutorialScript::OnShotStreak.Subscribe(this, [&] { ++streak; });
  Fire(Trigger::TargetsDone);
  EXPECT_TRUE(keeper->activeSelf());
  EXPECT_TRUE(keeperAnimation->activeSelf());
  EXPECT_TRUE(Active("RotationBallTrigger"));
  EXPECT_EQ(keeper->transform()->position(), keeperAt);
  EXPECT_EQ(keeperAnimation->transform()->position(), animationAt);
  // The world sets 1, so 0.06 can only have been written by the keeper's return, although the IK's
  // own object is switched off.
  EXPECT_FLOAT_EQ(ik->moveFactor, 0.06f);
  EXPECT_EQ(PlayerPrefs::GetInt("Tutorial", 0), 1);
  EXPECT_EQ(Logged("GK Spawn"), 1);
  EXPECT_EQ(streak, 1);
}

// The kick-button step: its picture goes on the first touch of the button, and a goal scored
// without a touch still moves on (the picture's handler goes with it).
TEST_F(TutorialChain, TheKickPictureGoesOnTheFirstTouchNotOnTheGoal) {
  int shown = 0;
  // Subscribed before the tutorial starts, so a raise that came too early, during the intro, would
  // be counted too.
  TutorialScript::OnPressButton.Subscribe(this, [&] { ++shown; });
  Tutorial(true, false);
  Fire(Trigger::Next);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(Active("infoKicker"));
  Fire(Trigger::Goal);
  EXPECT_EQ(text->text, kMachine);
  // A handler left here would clear the text of whatever step is showing when the button is next
  // touched, which the touch at the end of this test tries out.
  EXPECT_EQ(SpawnButton::ButtonPushToKick.Count(), 0);
  for (Trigger t : {Trigger::Next, Trigger::HeadTouch, Trigger::Goal, Trigger::Next, Trigger::Wait,
                    Trigger::TargetsDone})
    Fire(t);
  Fire(Trigger::KickTouch);  // a touch in the keeper step leaves its text
  EXPECT_EQ(text->text, kKeeper);
}

TEST_F(TutorialChain, ItsStepsRemoveTheBallAndLeaveNothingSubscribedWhenItGoes) {
  Tutorial(true, false);
  Fire(Trigger::Next);
  BallManager* ball = MakeBall({0, 1, 0});
  Step();
  Fire(Trigger::Goal);  // the machine's step removes the kicked ball
  Step();
  EXPECT_FALSE(FindObjectOfType<BallManager>());
  Fire(Trigger::Next);  // waits for a ball request and a goal
  (void)ball;
  // TargetShotTutorial sits on the same object and goes with it, so the counts below cover both
  // components.
  Destroy(script->gameObject());
  Step();
  for (int n : {BallManager::GoalEvent.Count(), ButtonPusherControl::tutorialNextPressed.Count(),
                SpawnButton::ButtonPushToKick.Count(), SpawnButton::ButtonPushToHead.Count(),
                BallDropScript::EyePushButton.Count(), TutorialScript::OnFirstTry.Count(),
                TutorialTarget::targetComplete.Count()})
    EXPECT_EQ(n, 0);
}

}  // namespace
