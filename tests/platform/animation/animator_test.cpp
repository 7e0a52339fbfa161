// The animation controller on a real engine: clips, parameters, transitions, events, the
// enabled flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/animation/animation_event.h"
#include "tests/platform/animation/figure_fixture.h"

namespace {
using PT = AnimatorControllerParameterType;
using CM = AnimatorConditionMode;

// A single key holds the same bend for the whole clip, so the elbow angle alone tells which state
// is playing and, during a blend, how far the blend has come.
std::shared_ptr<const AnimationClip> Bend(const std::string& name, float degrees,
                                          float length = 1.f, bool loop = true) {
  auto clip = std::make_shared<AnimationClip>(name, length, loop);
  clip->Keys(HumanBone::LeftElbow, {{0.f, {0, 0, degrees}}});
  return clip;
}

// Elbow angle of the left arm (0 straight), from the bones' world positions.
float ElbowAngle(const Transform* shoulder, const Transform* elbow, const Transform* hand) {
  // The angle between the directions of upper arm and forearm. It depends on neither the place nor
  // the facing of the figure, and it carries no sign, so it does not tell which way the elbow
  // bends.
  return Vec3::Angle(elbow->position() - shoulder->position(),
                     hand->position() - elbow->position());
}

// Sits on the same object as the Animator and records the events it raises. Name and argument are
// appended together, so equal indices in the two lists belong to one event as long as both are
// cleared together.
class EventLog : public Behaviour, public AnimationEventReceiver {
 public:
  std::vector<std::string> seen;
  std::vector<int> args;
  void OnAnimationEvent(const AnimationEvent& e) override {
    seen.push_back(e.functionName);
    args.push_back(e.intParameter);
  }
};

class AnimatorTest : public FigureTest {
 protected:
  // Builds a new figure and points the fixture's bones at it, so Elbow and Bone read the latest
  // figure from then on. The controller is moved into Build, which throws std::invalid_argument if
  // it is not consistent. The returned animator belongs to the figure and dies with it.
  Animator* Animate(AnimatorController c) {
    figure = Figure();
    Animator* a = figure->AddComponent<Animator>();
    a->SetController(AnimatorController::Build(std::move(c)));
    return a;
  }
  float Elbow() const {
    // The bones are null until Animate has made a figure, so this must not be called earlier.
    return ElbowAngle(Bone(HumanBone::LeftShoulder), Bone(HumanBone::LeftElbow),
                      Bone(HumanBone::LeftHand));
  }
  // Set by Animate; null before that. A test that animates several figures destroys each one
  // before making the next.
  GameObject* figure = nullptr;
};

TEST_F(AnimatorTest, ClipKeysAreInterpolatedAndALoopWraps) {
  auto clip = std::make_shared<AnimationClip>("swing", 1.f, true);
  // The last key is at 0.5 s of a 1 s loop, so the second half leads back to the first key. At
  // 0.75 s the pose is halfway from 90 back to 0, which is 45 degrees, and 1.25 s wraps to 0.25 s,
  // again 45.
  clip->Keys(HumanBone::LeftElbow, {{0.f, {0, 0, 0}}, {0.5f, {0, 0, 90}}});
  struct Case {
    float time, degrees;
  } cases[] = {{0.25f, 45}, {0.5f, 90}, {0.75f, 45}, {1.25f, 45}, {0.f, 0}};
  for (const Case& c : cases) {
    HumanPose pose;
    clip->Sample(c.time, pose);
    EXPECT_NEAR(Quat::Angle(pose.rotation[Index(HumanBone::LeftElbow)], Quat::identity), c.degrees,
                0.1f)
        << "t=" << c.time;
    // A bone without keys stays at its identity rotation in the sampled pose.
    EXPECT_NEAR(Quat::Angle(pose.rotation[Index(HumanBone::RightElbow)], Quat::identity), 0.f,
                1e-3f);
  }
  AnimationClip once("once", 1.f, false);
  once.Keys(HumanBone::Torso, {{0.f, {0, 0, 0}}, {1.f, {0, 40, 0}}});
  HumanPose pose;
  // 3 s is beyond the 1 s length; without looping, the sample stays at the last key, 40 degrees.
  once.Sample(3.f, pose);  // held at the end
  EXPECT_NEAR(Quat::Angle(pose.rotation[Index(HumanBone::Torso)], Quat::identity), 40.f, 0.1f);
}

TEST_F(AnimatorTest, BadClipsAndControllersAreRefused) {
  AnimationClip clip("c", 1.f, true);
  // Keys must come in rising time order and, like events, lie within the clip's length, here 1 s.
  // A clip of zero length is refused by the constructor itself.
  EXPECT_THROW(clip.Keys(HumanBone::Head, {{0.5f, {}}, {0.2f, {}}}), std::invalid_argument);
  EXPECT_THROW(clip.Keys(HumanBone::Head, {{1.5f, {}}}), std::invalid_argument);
  EXPECT_THROW(clip.Event(2.f, "Late"), std::invalid_argument);
  EXPECT_THROW(AnimationClip("empty", 0.f, false), std::invalid_argument);

  // Each entry breaks one rule and is otherwise complete, so the exception can be put down to that
  // rule. A null clip is no fault: other tests build states without one.
  const std::vector<std::pair<const char*, std::function<void(AnimatorController&)>>> cases = {
      {"no layer", [](AnimatorController&) {}},
      {"no state", [](AnimatorController& c) { c.AddLayer("Base"); }},
      {"unknown destination",
       [](AnimatorController& c) { c.AddLayer("Base").AddState("a", nullptr).AddTransition("b"); }},
      {"unknown parameter",
       [](AnimatorController& c) {
         // The destination "b" exists, which leaves the undeclared parameter "Go" as the reason
         // for the refusal.
         auto& l = c.AddLayer("Base");
         l.AddState("b", nullptr);
         l.AddState("a", nullptr).AddTransition("b").When(CM::If, "Go");
       }},
      {"condition of another kind",
       [](AnimatorController& c) {
         // Equals is accepted for an Int parameter, as the condition table further down shows, but
         // not for a Float.
         c.AddParameter("Speed", PT::Float);
         auto& l = c.AddLayer("Base");
         l.AddState("b", nullptr);
         l.AddState("a", nullptr).AddTransition("b").When(CM::Equals, "Speed", 1);
       }},
      {"unknown default state",
       [](AnimatorController& c) {
         auto& l = c.AddLayer("Base");
         l.AddState("a", nullptr);
         l.defaultState = "idle";
       }},
  };
  for (const auto& [what, build] : cases) {
    AnimatorController c("bad");
    build(c);
    EXPECT_THROW(AnimatorController::Build(std::move(c)), std::invalid_argument) << what;
  }
  AnimatorController twice;
  twice.AddParameter("x", PT::Int);
  // A repeated name is refused at once by AddParameter, without waiting for Build, even when the
  // kind differs.
  EXPECT_THROW(twice.AddParameter("x", PT::Float), std::invalid_argument);
}

TEST_F(AnimatorTest, ParametersAreSetAndReadByNameAndKind) {
  AnimatorController c;
  c.AddParameter("Distance", PT::Float)
      .AddParameter("HitPoints", PT::Int)
      .AddParameter("Walking", PT::Bool)
      .AddParameter("TakeDamage", PT::Trigger);
  // The default has to be set before the controller is built; the first read below expects 100
  // with no SetInteger before it.
  c.parameter("HitPoints").defaultInt = 100;
  c.AddLayer("Base").AddState("idle", nullptr);
  Animator* a = Animate(std::move(c));
  EXPECT_EQ(a->GetInteger("HitPoints"), 100);
  a->SetFloat("Distance", 2.5f);
  a->SetInteger("HitPoints", 40);
  a->SetBool("Walking", true);
  a->SetTrigger("TakeDamage");
  EXPECT_FLOAT_EQ(a->GetFloat("Distance"), 2.5f);
  EXPECT_EQ(a->GetInteger("HitPoints"), 40);
  EXPECT_TRUE(a->GetBool("Walking"));
  // A trigger is read with GetBool. No frame has run and no transition uses it, so it stays set
  // until ResetTrigger.
  EXPECT_TRUE(a->GetBool("TakeDamage"));
  a->ResetTrigger("TakeDamage");
  EXPECT_FALSE(a->GetBool("TakeDamage"));
  // Values are not converted between kinds: a Bool is not set as a float, nor a Float as an
  // integer.
  EXPECT_THROW(a->SetFloat("Walking", 1.f), std::invalid_argument);
  EXPECT_THROW(a->SetInteger("Distance", 1), std::invalid_argument);
  EXPECT_THROW(a->SetBool("Nope", true), std::invalid_argument);
  // There is one layer, index 0, so index 1 is out of range.
  EXPECT_THROW(a->GetCurrentAnimatorStateInfo(1), std::invalid_argument);
  // Without a controller no parameter exists, so setting one throws just as an unknown name does.
  Animator* bare = GameObject::Create("Bare")->AddComponent<Animator>();
  EXPECT_THROW(bare->SetTrigger("TakeDamage"), std::invalid_argument);
}

TEST_F(AnimatorTest, ConditionsMoveTheStateMachine) {
  struct Case {
    const char* name;
    PT type;
    CM mode;
    float threshold;
    std::function<void(Animator&)> set;
    bool moves;
  };
  // Greater and Less are strict: a float of 2 is not above 2 and an int of 1 is not below 1, so
  // those rows stay in "a".
  const std::vector<Case> cases = {
      {"bool set", PT::Bool, CM::If, 0, [](Animator& a) { a.SetBool("p", true); }, true},
      {"bool clear", PT::Bool, CM::If, 0, [](Animator& a) { a.SetBool("p", false); }, false},
      {"bool not set", PT::Bool, CM::IfNot, 0, [](Animator& a) { a.SetBool("p", false); }, true},
      {"float above", PT::Float, CM::Greater, 2, [](Animator& a) { a.SetFloat("p", 2.5f); }, true},
      {"float at", PT::Float, CM::Greater, 2, [](Animator& a) { a.SetFloat("p", 2.f); }, false},
      {"float below", PT::Float, CM::Less, 2, [](Animator& a) { a.SetFloat("p", 1.9f); }, true},
      {"int above", PT::Int, CM::Greater, 0, [](Animator& a) { a.SetInteger("p", 1); }, true},
      {"int below", PT::Int, CM::Less, 1, [](Animator& a) { a.SetInteger("p", 1); }, false},
      {"int equal", PT::Int, CM::Equals, 1, [](Animator& a) { a.SetInteger("p", 1); }, true},
      {"int unequal", PT::Int, CM::NotEqual, 1, [](Animator& a) { a.SetInteger("p", 1); }, false},
      {"trigger", PT::Trigger, CM::If, 0, [](Animator& a) { a.SetTrigger("p"); }, true},
  };
  for (const Case& k : cases) {
    AnimatorController c;
    c.AddParameter("p", k.type);
    auto& l = c.AddLayer("Base");
    // With a zero duration the switch has no blend, so the elbow reads either 0 or 60 and nothing
    // between. State "a" was added first and is where the machine starts.
    l.AddState("a", Bend("a", 0)).AddTransition("b").When(k.mode, "p", k.threshold).Duration(0);
    l.AddState("b", Bend("b", 60));
    Animator* a = Animate(std::move(c));
    k.set(*a);
    Run(2);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).IsName("b"), k.moves) << k.name;
    EXPECT_NEAR(Elbow(), k.moves ? 60.f : 0.f, 0.5f) << k.name;
    // Removes this figure and its animator before the next case builds its own.
    DestroyImmediate(figure);
  }
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatUsesIt) {
  AnimatorController c;
  c.AddParameter("TakeDamage", PT::Trigger);
  auto& l = c.AddLayer("Base");
  l.AddState("walk", Bend("walk", 0))
      .AddTransition("damage")
      .When(CM::If, "TakeDamage")
      .Duration(0);
  // damage plays once and goes back to walk; with the trigger still set it would come straight
  // back.
  l.AddState("damage", Bend("damage", 90, 0.5f, false))
      .AddTransition("walk")
      .ExitTime(1)
      .Duration(0);
  Animator* a = Animate(std::move(c));
  Run(3);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("walk"));
  a->SetTrigger("TakeDamage");
  // One frame is enough both to take the transition and to clear the trigger.
  Run(1);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("damage"));
  EXPECT_FALSE(a->GetBool("TakeDamage"));
  Run(20);  // 0.33 s: still playing
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("damage"));
  // 35 frames since "damage" was entered make 0.58 s, past the clip's 0.5 s.
  Run(15);  // past its end: back to walk, and it stays there
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("walk"));
  // Another half second in "walk" would bring "damage" back if the trigger had survived.
  Run(30);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("walk"));
}

TEST_F(AnimatorTest, ACrossFadeBlendsBothStatesOverItsDuration) {
  AnimatorController c;
  c.AddParameter("Go", PT::Bool);
  auto& l = c.AddLayer("Base");
  l.AddState("a", Bend("a", 0)).AddTransition("b").When(CM::If, "Go").Duration(0.5f);
  l.AddState("b", Bend("b", 80));
  Animator* a = Animate(std::move(c));
  a->SetBool("Go", true);
  // The fade begins in this short frame. Together with the next one that makes 0.25 s of the 0.5 s
  // duration, so the blend is half done and the elbow is halfway between 0 and 80. The tolerance
  // of 2 degrees covers whether or not the first 0.01 s counts towards the fade.
  Run(1, 0.01f);  // the transition starts
  EXPECT_TRUE(a->IsInTransition(0));
  Run(1, 0.24f);  // a quarter of a second into the fade
  // Until the fade is over the state being left is still the current one, and the destination is
  // reported as the next.
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("a"));
  EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("b"));
  EXPECT_NEAR(Elbow(), 40.f, 2.f);
  // 0.55 s in all, past the duration: "b" becomes current and sets the pose alone.
  Run(1, 0.3f);
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("b"));
  EXPECT_NEAR(Elbow(), 80.f, 0.5f);
}

TEST_F(AnimatorTest, ExitTimesWaitForTheClip) {
  AnimatorController c;
  auto& l = c.AddLayer("Base");
  l.AddState("climb", Bend("climb", 30, 2.f, false)).AddTransition("walk").ExitTime(1).Duration(0);
  l.AddState("walk", Bend("walk", 0));
  Animator* a = Animate(std::move(c));
  Run(110);  // 1.83 s
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("climb"));
  // At 60 frames a second the 2 s clip takes 120 frames, so 110 frames give 0.917. The 12 frames
  // that follow pass the end.
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 110.f / 120.f, 0.01f);
  Run(12);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("walk"));
}

TEST_F(AnimatorTest, EventsFireOncePerPassWithTheirArgument) {
  auto walk = std::make_shared<AnimationClip>("walk", 1.f, true);
  // Events may be added in any time order, unlike keys.
  walk->Event(0.5f, "Step", 7).Event(0.f, "Start", 1);
  auto climb = std::make_shared<AnimationClip>("climb", 0.5f, false);
  climb->Event(0.5f, "EndClimbing", 3);
  AnimatorController c;
  auto& l = c.AddLayer("Base");
  l.AddState("walk", walk);
  l.AddState("climb", climb).AddTransition("walk").ExitTime(1).Duration(0);
  // "walk" was added first and would be the starting state, so "climb" has to be named.
  l.defaultState = "climb";
  Animator* a = Animate(std::move(c));
  auto* log = figure->AddComponent<EventLog>();
  const auto count = [&](const char* n) {
    return std::count(log->seen.begin(), log->seen.end(), n);
  };
  // 40 frames are 0.67 s. The event sits exactly where the exit time takes effect, so leaving the
  // state must not swallow it.
  Run(40);  // the climb ends at 0.5 s, with its event at its very end
  EXPECT_EQ(count("EndClimbing"), 1);
  // The climb's argument comes first, ahead of anything the following "walk" raises.
  EXPECT_EQ(log->args.front(), 3);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("walk"));

  // Restarts the loop at 0, so that the marks counted below start from a known time.
  a->Play("walk");
  log->seen.clear();
  log->args.clear();
  // 190 frames are 3.17 s: "Step" falls at 0.5, 1.5 and 2.5 s, and "Start" at the beginning of
  // each of the four passes.
  Run(3 * 60 + 10);  // a bit over three loops
  EXPECT_EQ(count("Step"), 3);
  EXPECT_EQ(count("Start"), 4);  // at 0, 1, 2 and 3 s
  EXPECT_EQ(std::count(log->args.begin(), log->args.end(), 7), 3);
  // Long frames (a whole loop each) pass a mark once per loop all the same.
  log->seen.clear();
  // Four times 0.25 s advances the clip by 1 s a frame, one whole loop.
  a->speed = 4.f;
  Run(2, 0.25f);
  EXPECT_EQ(count("Step"), 2);
  a->speed = 1.f;
  // A disabled receiver hears nothing; a disabled animator raises nothing.
  log->SetEnabled(false);
  log->seen.clear();
  // One full loop passes both marks, so an empty log means the disabled receiver was skipped.
  Run(60);
  EXPECT_TRUE(log->seen.empty());
  // The receiver listens again, which leaves the disabled animator as the cause of the silence in
  // the next two loops.
  log->SetEnabled(true);
  a->SetEnabled(false);
  Run(120);
  EXPECT_TRUE(log->seen.empty());
}

TEST_F(AnimatorTest, ADisabledAnimatorLeavesThePoseWhereItIs) {
  AnimatorController c;
  c.AddParameter("Go", PT::Trigger);
  auto& l = c.AddLayer("Base");
  l.AddState("a", Bend("a", 50)).AddTransition("b").When(CM::If, "Go").Duration(0);
  l.AddState("b", Bend("b", 10));
  Animator* a = Animate(std::move(c));
  Run(2);
  EXPECT_NEAR(Elbow(), 50.f, 0.5f);
  a->SetEnabled(false);
  // A disabled animator is no longer counted by the animation system.
  EXPECT_EQ(animation.animatorCount(), 0u);
  // Turning the torso carries the whole arm along, so the elbow angle stays at 50 while the torso
  // shows whether the animator still writes to the bones.
  Bone(HumanBone::Torso)->SetLocalRotation(Quat::Euler(0, 30, 0));  // someone else moves it
  // Set while disabled: the trigger is stored, but no transition uses it yet.
  a->SetTrigger("Go");
  Run(10);
  EXPECT_NEAR(Elbow(), 50.f, 0.5f);
  EXPECT_NEAR(Quat::Angle(Bone(HumanBone::Torso)->localRotation(), Quat::Euler(0, 30, 0)), 0.f,
              0.01f);
  // Enabled again it starts from the default state; the trigger is still waiting.
  a->SetEnabled(true);
  Run(2);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("b"));
  EXPECT_NEAR(Elbow(), 10.f, 0.5f);
}

TEST_F(AnimatorTest, AnUpperLayerOverridesOnlyTheBonesItKeys) {
  auto arms = std::make_shared<AnimationClip>("arms", 1.f, true);
  arms->Keys(HumanBone::LeftElbow, {{0.f, {0, 0, 70}}});
  auto body = std::make_shared<AnimationClip>("body", 1.f, true);
  body->Keys(HumanBone::LeftElbow, {{0.f, {0, 0, 10}}}).Keys(HumanBone::Torso, {{0.f, {0, 25, 0}}});
  AnimatorController c;
  c.AddLayer("Base").AddState("body", body);
  auto& top = c.AddLayer("Arms");
  top.AddState("arms", arms);
  // Half weight mixes the elbow of both layers: 10 + 0.5 * (70 - 10) = 40. The torso has keys in
  // the base clip only and keeps its full 25 degrees.
  top.defaultWeight = 0.5f;
  Animator* a = Animate(std::move(c));
  Run(1);
  EXPECT_NEAR(Elbow(), 40.f, 1.f);
  EXPECT_NEAR(Quat::Angle(Bone(HumanBone::Torso)->localRotation(), Quat::identity), 25.f, 0.5f);
  // At full weight the upper layer replaces the elbow entirely, so the base layer's 10 degrees no
  // longer show.
  a->SetLayerWeight(1, 1.f);
  Run(1);
  EXPECT_NEAR(Elbow(), 70.f, 0.5f);
}

TEST_F(AnimatorTest, HipsKeysMoveTheWaistNotTheFigure) {
  auto squat = std::make_shared<AnimationClip>("squat", 1.f, true);
  squat->HipsKeys({{0.f, {0, -0.2f, 0}}});
  AnimatorController c;
  c.AddLayer("Base").AddState("squat", squat);
  Animate(std::move(c));
  // Moved away from the origin, so that a hips key taken as a world position would show up as a
  // wrong place.
  figure->transform()->SetPosition({3, 0, 1});
  Run(3);
  EXPECT_NEAR(Vec3::Distance(figure->transform()->position(), {3, 0, 1}), 0.f, 1e-5f);
  // The key is an offset from the rest position: the waist joint rests at 1.0 m and is lowered by
  // 0.2 m.
  EXPECT_NEAR(Bone(HumanBone::Waist)->position().y, 0.8f, 1e-4f);
}
}  // namespace
