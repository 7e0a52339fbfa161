// The target exercise on real physics: targets counted only by a ball, the two targets in
// turn with the praise and the next press between them, the ball buttons of each kind of play,
// and the first-kick exercise.
#include <gtest/gtest.h>

#include "platform/physics/sphere_collider.h"
#include "tests/tutorial/tutorial_world.h"
#include "tutorial/first_kick_tutorial.h"

// Flies balls and other tagged bodies at targets on real physics, and checks how the target and
// first-kick exercises react. A hit travels from the collider to TutorialTarget, whose static
// event moves the target exercise on; presses of next and goals come from the fixture's helpers.
// FirstKickTutorialTest only forwards to StartTutorial, so a test decides when that exercise
// begins. Subscriptions to the static events outlast a loop pass unless cleared, so the tests
// empty them or check that they are empty.
class FirstKickTutorialTest {
 public:
  static void Start(FirstKickTutorial* f) { f->StartTutorial(); }
};

namespace {

class TargetShot : public TutorialWorld {
 protected:
  // A target 3 m ahead (`x` to the side), as the free scene makes them: a solid box with the
  // behaviour.
  GameObject* PlaceTarget(const char* name, float x = 0) {
    // Uses the world's existing object, and at() throws on an unknown name instead of adding an
    // empty entry.
    GameObject* go = objects.at(name);
    go->transform()->SetPosition({x, 1, -3});
    go->AddComponent<BoxCollider>()->SetSize({1.5f, 1.5f, 0.15f});
    go->AddComponent<TutorialTarget>();
    return go;
  }
  // A body tagged `tag` flying at the target at 8 m/s.
  GameObject* Throw(const char* tag) {
    GameObject* go = GameObject::Create(std::string(tag) + "Thrown");
    go->tag = tag;
    go->transform()->SetPosition({0, 1, 0});
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(kMass);
    // Without gravity the body stays at height 1, level with the target's centre.
    rb->SetUseGravity(false);
    go->AddComponent<SphereCollider>()->SetRadius(kRadius);
    // Covers the 3 m to the target in about 0.375 s, so the 0.6 s the tests wait is enough for the
    // hit.
    rb->SetVelocity({0, 0, -8});
    return go;
  }
  int completes = 0;
  void Count() {
    TutorialTarget::targetComplete.Subscribe(this, [this] { ++completes; });
  }
};

TEST_F(TargetShot, OnlyABallCompletesATargetAndOnlyOnce) {
  const struct {
    const char* tag;
    bool counts;
  } cases[] = {{"Ball", true}, {"Foot", false}, {"Head", false}, {"Hand", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    GameObject* target = PlaceTarget("Target1");
    // A counted hit hides the target, so it is shown again for each row.
    target->SetActive(true);
    completes = 0;
    Count();
    GameObject* thrown = Throw(c.tag);
    Seconds(0.6f);
    EXPECT_EQ(completes, c.counts ? 1 : 0);
    EXPECT_EQ(target->activeSelf(), !c.counts);
    // Count subscribes again in each row, so the old handler is removed first.
    TutorialTarget::targetComplete.Clear();
    Destroy(thrown);
    // Target1 itself is reused; only the parts PlaceTarget added are removed, or the next row
    // would give it a second collider and behaviour.
    Destroy(target->GetComponent<TutorialTarget>());
    Destroy(target->GetComponent<BoxCollider>());
    Step();
  }
}

TEST_F(TargetShot, TwoTargetsInTurnThenTheExerciseHandsBack) {
  for (bool noSensor : {false, true}) {
    SCOPED_TRACE(noSensor ? "head-only play" : "sensor play");
    // Sensor play gets the kick and head buttons back after the first target, head-only play the
    // two drop buttons. other1 belongs to the other kind of play and must stay hidden.
    const char* back1 = noSensor ? "leftDrop" : "KickButton";
    const char* back2 = noSensor ? "rightDrop" : "HeadButton";
    const char* other1 = noSensor ? "KickButton" : "leftDrop";
    Tutorial(true, noSensor);
    Destroy(script);  // the exercise alone; its triggers come from the test
    Step();
    GameObject* first = PlaceTarget("Target1", -1);
    GameObject* second = PlaceTarget("Target2", 1);
    first->SetActive(false);
    second->SetActive(false);
    int done = 0;
    TargetShotTutorial::AllTargetsComplete.Subscribe(this, [&] { ++done; });
    // All four are shown first, so finding them hidden later proves that the exercise hid them.
    for (const char* n : {"KickButton", "HeadButton", "leftDrop", "rightDrop"})
      objects[n]->SetActive(true);
    objects["infoClear"]->SetActive(false);

    TutorialScript::OnFirstTry.Raise();
    EXPECT_TRUE(first->activeSelf());
    EXPECT_FALSE(second->activeSelf());
    Next();  // no step of the exercise waits for it yet
    EXPECT_FALSE(second->activeSelf());

    // Lined up with the first target, which spans x from -1.75 to -0.25; the second begins at
    // 0.25, so this ball cannot complete both.
    BallManager* ball = MakeBall({-1, 1, 0});
    Step();
    ball->rb->SetVelocity({0, 0, -8});
    Seconds(0.6f);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(text->text, "GREAT JOB! DO IT ONES AGAIN!");
    EXPECT_EQ(text->anchor, TextAnchor::MiddleCenter);
    EXPECT_TRUE(Active("infoClear"));
    EXPECT_EQ(Logged("firstTARGET Done"), 1);
    for (const char* n : {"KickButton", "HeadButton", "leftDrop", "rightDrop"})
      EXPECT_FALSE(Active(n)) << n;
    EXPECT_TRUE(FindObjectOfType<BallManager>()) << "the ball stays until next is pressed";
    EXPECT_FALSE(second->activeSelf());

    Next();
    Step();
    EXPECT_FALSE(FindObjectOfType<BallManager>());
    EXPECT_TRUE(second->activeSelf());
    EXPECT_FALSE(Active("infoClear"));
    EXPECT_EQ(text->text, "");
    EXPECT_TRUE(Active(back1));
    EXPECT_TRUE(Active(back2));
    EXPECT_FALSE(Active(other1));
    Next();  // a second press changes nothing
    // No listener is left after the first press, so further presses cannot restart the second
    // target.
    EXPECT_EQ(ButtonPusherControl::tutorialNextPressed.Count(), 0);

    ball = MakeBall({1, 1, 0});
    Step();
    ball->rb->SetVelocity({0, 0, -8});
    Seconds(0.6f);
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Logged("endTutorial"), 1);
    // After the last target the ball goes without waiting for next, unlike after the first.
    EXPECT_FALSE(FindObjectOfType<BallManager>());
    EXPECT_FALSE(Active(back1));
    EXPECT_EQ(TutorialTarget::targetComplete.Count(), 0);
    TutorialTarget::targetComplete.Raise();  // a later hit is not counted again
    EXPECT_EQ(done, 1);

    Destroy(targets->gameObject());
    Step();
    // The test's own handler was on this event too, so destroying the exercise empties it
    // entirely. That also drops the reference to done before it goes out of scope.
    EXPECT_EQ(TargetShotTutorial::AllTargetsComplete.Count(), 0);
    EXPECT_EQ(TutorialScript::OnFirstTry.Count(), 0);
    // Clears the log counts for the second kind of play, which expects each message once again.
    GameLog::Get().StartCapture();
    for (const char* n : {"Target1", "Target2"}) {
      // Fresh objects replace the used targets, which already carry a collider and a behaviour.
      Destroy(objects[n]);
      objects[n] = GameObject::Create(n);
    }
    Step();
  }
}

TEST_F(TargetShot, FirstKickShowsItsTargetUntilAGoal) {
  for (bool withTarget : {true, false}) {
    SCOPED_TRACE(withTarget ? "with a target" : "without one");
    auto* first = GameObject::Create("FirstKick")->AddComponent<FirstKickTutorial>();
    GameObject* target = objects.at("Target1");
    target->SetActive(false);
    // Otherwise targetOnGate stays unset: the exercise must still complete on a goal and leave
    // Target1 hidden.
    if (withTarget) first->targetOnGate = target;
    int complete = 0;
    FirstKickTutorial::FirstKickComplete.Subscribe(this, [&] { ++complete; });
    Step();
    Goal();
    EXPECT_EQ(complete, 0) << "nothing before its start";
    FirstKickTutorialTest::Start(first);
    EXPECT_EQ(target->activeSelf(), withTarget);
    Goal();
    EXPECT_EQ(complete, 1);
    EXPECT_FALSE(target->activeSelf());
    // The exercise is already complete, so another goal must not report it twice.
    Goal();
    EXPECT_EQ(complete, 1);
    // The handler refers to this pass's complete, so it has to go before the next pass.
    FirstKickTutorial::FirstKickComplete.Clear();
    Destroy(first->gameObject());
    Step();
  }
}

}  // namespace
