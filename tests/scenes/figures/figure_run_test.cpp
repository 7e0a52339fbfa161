// Whole game: "figureScene" on the runner's own modules (physics, animation, window headless,
// player), stepped frame by frame like the main loop, on real Bullet physics.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/runner_module.h"
#include "platform/animation/animation_event.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics/joint.h"
#include "platform/physics/ragdoll.h"
#include "platform/physics/rigidbody.h"
#include "scenes/player_rig.h"
#include "scenes/scene_registry.h"
#include "sensorlink/game_mode_params.h"
#include "tests/support/run_binary.h"

namespace {
using B = HumanBone;

// Sits on the same object as the Animator and keeps the names of its animation events in the order
// they arrive. A test clears the list before a stretch of time and counts one name after it, so
// earlier events don't mix in.
class EventCounter : public Behaviour, public AnimationEventReceiver {
 public:
  std::vector<std::string> seen;
  void OnAnimationEvent(const AnimationEvent& e) override { seen.push_back(e.functionName); }
  long Count(const char* name) const { return std::count(seen.begin(), seen.end(), name); }
};

// Each test gets its own engine and its own modules, with the scene freshly loaded and no frame
// run yet; time passes only through Seconds.
class FigureRun : public ::testing::Test {
 protected:
  void SetUp() override {
    options.headless = true;
    options.player = "none";
    options.startScene = "figureScene";
    // The options have to be filled in by now: the modules, the launch settings and each module's
    // Setup all read them.
    modules = MakeModules(options);
    const LaunchSettings settings = LaunchSettingsOf(options);
    RegisterScenes(engine, settings);
    PrepareFirstScene(settings);
    for (auto& m : modules) m->Setup(engine, options);
    // The scene is loaded by name, so it must be registered first, and the modules are set up
    // before it.
    engine.LoadSceneNow("figureScene");
  }
  void TearDown() override {
    for (auto& m : modules) m->Shutdown(engine);
  }
  // Rounds to whole frames of 1/60 s: 1.05 s gives 63.5, cut to 63 frames. Without the added half,
  // a product that lands just under 63 would lose a frame. The modules run around the engine's
  // frame, in the same order both times.
  void Seconds(double s) {
    const int frames = static_cast<int>(s * 60 + 0.5);
    for (int i = 0; i < frames; ++i) {
      for (auto& m : modules) m->BeforeFrame(engine);
      engine.Frame(1.0 / 60);
      for (auto& m : modules) m->AfterFrame(engine);
    }
  }
  // Null when the figure is missing or has no Animator. BoneAt uses the result unchecked, so its
  // figure has to exist.
  static Animator* AnimatorOf(const char* figure) {
    GameObject* go = GameObject::Find(figure);
    return go ? go->GetComponent<Animator>() : nullptr;
  }
  static Vector3 BoneAt(const char* figure, B bone) {
    return AnimatorOf(figure)->GetBoneTransform(bone)->position();
  }
  // In the figure's own frame (x its right, z its front).
  static Vector3 InFigure(const char* figure, const Vector3& world) {
    return GameObject::Find(figure)->transform()->InverseTransformPoint(world);
  }
  // Distance of p from the endless line through a and b: what is left of p - a once its share
  // along the line is taken off. With a at the origin, b at (0, 0, 2) and p at (0.3, 0, 1), the
  // share is (0, 0, 1) and 0.3 remains. a and b must differ.
  static float OffLine(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 d = Vec3::Normalized(b - a);
    const Vector3 v = p - a;
    return Vec3::Magnitude(v - d * Vec3::Dot(v, d));
  }

  Options options;
  Engine engine;
  std::vector<std::unique_ptr<RunnerModule>> modules;
};

TEST_F(FigureRun, BothHandsReachABallInReachAndPointAtOneOutOfIt) {
  Seconds(1);
  Transform* ball = GameObject::Find("FigureBall")->transform();
  const B hands[2] = {B::LeftHand, B::RightHand};
  const B shoulders[2] = {B::LeftShoulder, B::RightShoulder};
  for (int i = 0; i < 2; ++i)
    EXPECT_LT(Vec3::Distance(BoneAt("Reacher", hands[i]), ball->position()), 0.02f) << i;
  // From here on no hand can get to the ball, so the test turns from touching to pointing.
  ball->SetPosition(ball->position() + Vector3{0.5f, 1.5f, 2.f});  // far above and ahead
  Seconds(0.2);
  for (int i = 0; i < 2; ++i) {
    const Vector3 shoulder = BoneAt("Reacher", shoulders[i]);
    const Vector3 hand = BoneAt("Reacher", hands[i]);
    // An arm stretched at the ball has its hand on the line from shoulder to ball, within 1 cm.
    EXPECT_LT(OffLine(hand, shoulder, ball->position()), 0.01f) << i;
    // OffLine is also zero for a hand pointing straight away from the ball; the positive dot
    // product rules that out.
    EXPECT_GT(Vec3::Dot(hand - shoulder, ball->position() - shoulder), 0.f) << i;
  }
  // The head looks at it (within its cone).
  Transform* head = AnimatorOf("Reacher")->GetBoneTransform(B::Head);
  EXPECT_LT(Vec3::Angle(head->forward(), ball->position() - head->position()), 75.f);
}

TEST_F(FigureRun, TheZombiesTriggerMovesItToTheNamedStateAndEventsFireOncePerLoop) {
  Animator* zombie = AnimatorOf("Zombie");
  ASSERT_NE(zombie, nullptr);
  auto* events = GameObject::Find("Zombie")->AddComponent<EventCounter>();
  Seconds(0.05);
  EXPECT_TRUE(zombie->GetCurrentAnimatorStateInfo(0).IsName("walk"));
  // The length belongs to the current state, so it is read only once "walk" is confirmed.
  const float loop = zombie->GetCurrentAnimatorStateInfo(0).length;
  events->seen.clear();
  const float before = zombie->GetCurrentAnimatorStateInfo(0).normalizedTime;
  Seconds(3 * loop);
  const float after = zombie->GetCurrentAnimatorStateInfo(0).normalizedTime;
  // The whole part of normalizedTime counts finished loops: going from 0.05 to 3.05 makes 3 - 0 =
  // 3 passes.
  const long passes = static_cast<long>(std::floor(after)) - static_cast<long>(std::floor(before));
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(events->Count("StartCrawling"), passes);

  // Close to its target it attacks, one hit a loop; farther off it walks again.
  zombie->SetFloat("Distance", 1.5f);
  Seconds(0.3);
  ASSERT_TRUE(zombie->GetCurrentAnimatorStateInfo(0).IsName("attack"));
  const float swing = zombie->GetCurrentAnimatorStateInfo(0).length;
  events->seen.clear();
  const float from = zombie->GetCurrentAnimatorStateInfo(0).normalizedTime;
  Seconds(2 * swing);
  const float to = zombie->GetCurrentAnimatorStateInfo(0).normalizedTime;
  const float hit = 0.55f / swing;  // the hit's place in the loop
  // Shifting by the hit's place makes the floor step at the hit instead of at the loop's start.
  // With a hit at 0.5, going from 0.27 to 2.27 gives floor(1.77) - floor(-0.23) = 1 + 1 = 2 hits.
  // A plain cast would turn -0.23 into 0 and miss one.
  EXPECT_EQ(events->Count("ZombieAttack"),
            static_cast<long>(std::floor(to - hit)) - static_cast<long>(std::floor(from - hit)));
  // Keeps the comparison above from passing with zero on both sides.
  EXPECT_GE(events->Count("ZombieAttack"), 1);
  zombie->SetFloat("Distance", 3.f);
  Seconds(0.3);
  EXPECT_TRUE(zombie->GetCurrentAnimatorStateInfo(0).IsName("walk"));

  zombie->SetTrigger("TakeDamage");
  Seconds(0.1);
  EXPECT_TRUE(zombie->GetCurrentAnimatorStateInfo(0).IsName("damage"));
  EXPECT_FALSE(zombie->GetBool("TakeDamage"));  // used up
  Seconds(1);
  EXPECT_TRUE(zombie->GetCurrentAnimatorStateInfo(0).IsName("walk"));  // hit points left

  // Both integers are set before the next frame runs, so the same trigger that led back to "walk"
  // above now ends in "death1".
  zombie->SetInteger("HitPoints", 0);
  zombie->SetInteger("DeathChoose", 1);
  zombie->SetTrigger("TakeDamage");
  events->seen.clear();
  Seconds(2.5);
  EXPECT_TRUE(zombie->GetCurrentAnimatorStateInfo(0).IsName("death1"));
  // Exactly one: the death must not fire its event again while the body lies there.
  EXPECT_EQ(events->Count("InvokeDeath"), 1);
  // Lying on the grass: the head near the ground.
  EXPECT_LT(BoneAt("Zombie", B::Head).y, PitchLayout::kGrassY + 0.45f);
}

TEST_F(FigureRun, ARagdollFallsAndLiesStillWithinItsLimitsThenItsPoseIsRestored) {
  Ragdoll* ragdoll = GameObject::Find("Faller")->GetComponent<Ragdoll>();
  ASSERT_NE(ragdoll, nullptr);
  Animator* animator = AnimatorOf("Faller");
  std::array<Vector3, kHumanBoneCount> rest{};
  // Taken before the first frame, in world space, to compare with the restored pose at the end.
  for (int i = 0; i < kHumanBoneCount; ++i)
    rest[static_cast<size_t>(i)] = animator->GetBoneTransform(static_cast<B>(i))->position();
  Seconds(1.05);
  // Nothing in this test switches the ragdoll on; the scene has to do it within the first 1.05 s.
  ASSERT_TRUE(ragdoll->simulated());
  Seconds(3);  // 3 s after the switch: down, and hardly moving
  std::vector<Vector3> still;
  for (Rigidbody* rb : ragdoll->bodies()) {
    EXPECT_LT(Vec3::Magnitude(rb->velocity()), 0.03f) << rb->gameObject()->name;
    EXPECT_LT(Vec3::Magnitude(rb->angularVelocity()), 0.2f) << rb->gameObject()->name;
    // The lower bound catches a body sunk into the ground, the upper one a body still propped up.
    EXPECT_GT(rb->worldCenterOfMass().y, PitchLayout::kGrassY + 0.03f) << rb->gameObject()->name;
    EXPECT_LT(rb->worldCenterOfMass().y, PitchLayout::kGrassY + 0.5f) << rb->gameObject()->name;
    still.push_back(rb->position());
  }
  for (Joint* j : ragdoll->joints()) EXPECT_TRUE(j->WithinLimits(5.f)) << j->gameObject()->name;
  // No jitter: the bodies fall asleep (how soon depends on how the limbs landed: a micrometre
  // more or less at the start makes it one second or four), and then nothing moves.
  auto asleep = [&] {
    for (Rigidbody* rb : ragdoll->bodies())
      if (!rb->IsSleeping()) return false;
    return true;
  };
  // Waits at most 12 * 0.5 = 6 s more and stops as soon as all sleep. The loop itself doesn't
  // fail, so the next line checks each body and names the one still awake.
  for (int i = 0; i < 12 && !asleep(); ++i) Seconds(0.5);
  for (Rigidbody* rb : ragdoll->bodies()) EXPECT_TRUE(rb->IsSleeping()) << rb->gameObject()->name;
  // The positions are taken anew, since the bodies may have crept on before they fell asleep.
  still.clear();
  for (Rigidbody* rb : ragdoll->bodies()) still.push_back(rb->position());
  Seconds(0.5);
  for (size_t i = 0; i < still.size(); ++i)
    EXPECT_LT(Vec3::Distance(ragdoll->bodies()[i]->position(), still[i]), 0.005f) << i;

  // Simulation goes off before the pose is put back, so that physics doesn't pull the bodies down
  // again in the frames that follow.
  ragdoll->SetSimulated(false);
  ragdoll->RestorePose();
  Seconds(0.1);
  for (int i = 0; i < kHumanBoneCount; ++i)
    EXPECT_LT(Vec3::Distance(animator->GetBoneTransform(static_cast<B>(i))->position(),
                             rest[static_cast<size_t>(i)]),
              0.001f)
        << HumanBoneName(static_cast<B>(i));
}

TEST_F(FigureRun, TheKeeperStandsReadyAndTheWallCrossesItsHandsLow) {
  Seconds(1);
  const float grass = PitchLayout::kGrassY;
  // The keeper: crouched, both feet down, hands out in front, apart, below the shoulders.
  const Vector3 la = BoneAt("Keeper", B::LeftAnkle), ra = BoneAt("Keeper", B::RightAnkle);
  EXPECT_NEAR(la.y, ra.y, 0.01f);
  EXPECT_LT(la.y, grass + 0.12f);
  EXPECT_LT(BoneAt("Keeper", B::Waist).y, grass + 0.9f);
  // In the figure's own frame the limits on front and side hold whichever way the keeper faces in
  // the scene.
  const Vector3 lh = InFigure("Keeper", BoneAt("Keeper", B::LeftHand));
  const Vector3 rh = InFigure("Keeper", BoneAt("Keeper", B::RightHand));
  EXPECT_GT(lh.z, 0.15f);
  EXPECT_GT(rh.z, 0.15f);
  // Right minus left is positive only while the hands are uncrossed, so this checks the side as
  // well as the gap.
  EXPECT_GT(rh.x - lh.x, 0.6f);
  EXPECT_LT(lh.y, InFigure("Keeper", BoneAt("Keeper", B::LeftShoulder)).y);
  // A wall player: the left hand has crossed to the right of the right hand, low and in front.
  for (const char* wall : {"WallPlayer1", "WallPlayer2"}) {
    const Vector3 l = InFigure(wall, BoneAt(wall, B::LeftHand));
    const Vector3 r = InFigure(wall, BoneAt(wall, B::RightHand));
    // x grows to the figure's right, so a left hand with the larger x has crossed over.
    EXPECT_GT(l.x, r.x) << wall;
    // The smaller z and the larger y are tested, so both hands must be in front and both must be
    // low.
    EXPECT_GT(std::min(l.z, r.z), 0.05f) << wall;
    EXPECT_LT(std::max(l.y, r.y), InFigure(wall, BoneAt(wall, B::Waist)).y + 0.15f) << wall;
  }
}

// The real executable draws the scene from behind the camera without trouble.
TEST(FigureRunBinary, TheFigureSceneRunsAndTakesAThirdPersonScreenshot) {
  const std::string dir = ScratchDir("figures");
  // The picture is taken at 1.5 s, inside the 2 s run, and everything the run writes goes to the
  // scratch directory.
  RunResult r = RunVrfootball(
      "--headless --start-scene figureScene --player none --seconds 2 "
      "--camera third-person --screenshot " +
      dir + "/f.png@1.5 --log " + dir + "/l.txt --prefs " + dir + "/p.json");
  ASSERT_EQ(r.status, 0) << r.output;
  // The pixels aren't compared; the size only tells a drawn picture from a missing or nearly empty
  // file.
  EXPECT_GT(ReadFile(dir + "/f.png").size(), 10000u);
  EXPECT_NE(ReadFile(dir + "/l.txt").find("engine: scene loaded figureScene"), std::string::npos);
}
}  // namespace
