/*
 * Builds the figures' animation clips from key tables and joins them into animator controllers.
 * Each clip function makes a fresh clip, fills it by chained calls and returns it as a pointer to
 * const, so a clip no longer changes once handed out. A controller is put together as a local
 * value, with states naming each other by string, and then moved into Build. Clip names double as
 * state names, and event names, parameter names and thresholds are the contract with the code that
 * drives a figure, so a rename has to be made on both sides.
 */
#include "scenes/figure_clips.h"

namespace FigureClips {
namespace {
using B = HumanBone;
using CM = AnimatorConditionMode;
using PT = AnimatorControllerParameterType;

// Returns a pointer to a clip that can still be changed, for the caller to add keys and events; it
// turns into a const one when the caller returns it as ClipPtr.
std::shared_ptr<AnimationClip> Clip(const char* name, float length, bool loop) {
  return std::make_shared<AnimationClip>(name, length, loop);
}

// Arms hanging at the sides, a little away from the body.
void ArmsDown(AnimationClip& c) {
  // 90 degrees would put the arms straight down; 82 leaves 8 degrees between arm and body. Left
  // and right have opposite signs because the arms mirror each other.
  c.Keys(B::LeftShoulder, {{0.f, {0, 0, 82}}})
      .Keys(B::RightShoulder, {{0.f, {0, 0, -82}}})
      .Keys(B::LeftElbow, {{0.f, {0, 10, 0}}})
      .Keys(B::RightElbow, {{0.f, {0, -10, 0}}});
}
}  // namespace

ClipPtr Idle() {
  auto c = Clip("idle", 3.f, true);
  ArmsDown(*c);
  // One breath per 3 s loop, with the far pose at half time. The neck tips back by the 2 degrees
  // the torso leans forward, so the head stays level while the chest moves.
  c->Keys(B::Torso, {{0.f, {0, 0, 0}}, {1.5f, {2, 0, 0}}})
      .Keys(B::Neck, {{0.f, {0, 0, 0}}, {1.5f, {-2, 4, 0}}})
      .HipsKeys({{0.f, {0, 0, 0}}, {1.5f, {0, -0.01f, 0}}});
  return c;
}

ClipPtr KeeperReady() {
  // The soles stay flat because hip, knee and ankle pitch add up to zero at both keys: -28 + 48 -
  // 20 and -31 + 54 - 23. Change one and another has to make up for it. The hips' drop goes with
  // the bend of the legs too: deeper knees without lower hips would lift the feet off the grass.
  auto c = Clip("ready", 1.2f, true);
  // Crouched on bent knees, feet apart, both feet flat: the weight on both.
  c->HipsKeys({{0.f, {0, -0.12f, 0}}, {0.6f, {0, -0.14f, 0}}})
      .Keys(B::LeftHip, {{0.f, {-28, 0, -12}}, {0.6f, {-31, 0, -12}}})
      .Keys(B::RightHip, {{0.f, {-28, 0, 12}}, {0.6f, {-31, 0, 12}}})
      .Keys(B::LeftKnee, {{0.f, {48, 0, 0}}, {0.6f, {54, 0, 0}}})
      .Keys(B::RightKnee, {{0.f, {48, 0, 0}}, {0.6f, {54, 0, 0}}})
      .Keys(B::LeftAnkle, {{0.f, {-20, 0, 0}}, {0.6f, {-23, 0, 0}}})
      .Keys(B::RightAnkle, {{0.f, {-20, 0, 0}}, {0.6f, {-23, 0, 0}}})
      .Keys(B::Torso, {{0.f, {18, 0, 0}}})
      .Keys(B::Neck, {{0.f, {-14, 0, 0}}})
      // Arms out, low and forward, elbows a little bent, palms ready.
      .Keys(B::LeftShoulder, {{0.f, {0, 32, 42}}, {0.6f, {0, 34, 38}}})
      .Keys(B::RightShoulder, {{0.f, {0, -32, -42}}, {0.6f, {0, -34, -38}}})
      .Keys(B::LeftElbow, {{0.f, {0, 35, 0}}})
      .Keys(B::RightElbow, {{0.f, {0, -35, 0}}});
  return c;
}

ClipPtr WallStance() {
  // Only the spine, neck and hips have a second key, at half the 2 s loop; arms and legs hold one
  // pose. The elbows differ slightly, 72 against 68, so the crossed forearms are not exact mirror
  // images.
  auto c = Clip("wall", 2.f, true);
  // Upper arms down and turned in, forearms across the body: the hands cross low in front.
  c->Keys(B::LeftShoulder, {{0.f, {0, 60, 80}}})
      .Keys(B::RightShoulder, {{0.f, {0, -60, -80}}})
      .Keys(B::LeftElbow, {{0.f, {0, 72, 0}}})
      .Keys(B::RightElbow, {{0.f, {0, -68, 0}}})
      .Keys(B::LeftHip, {{0.f, {0, 0, -4}}})
      .Keys(B::RightHip, {{0.f, {0, 0, 4}}})
      .Keys(B::Torso, {{0.f, {4, 0, 0}}, {1.f, {6, 0, 0}}})
      .Keys(B::Neck, {{0.f, {-4, 0, 0}}, {1.f, {-5, 3, 0}}})
      .HipsKeys({{0.f, {0, 0, 0}}, {1.f, {0, -0.01f, 0}}});
  return c;
}

ClipPtr ZombieClimb() {
  // Plays once. The hips rise from 1.15 m below standing height to 0.55 m below at 1.2 s and to
  // full height at 2.2 s. The last 0.3 s hold the standing pose, and the event comes at the very
  // end, at 2.5 s, which is also when the controller's exit time lets the state go.
  auto c = Clip("climb", 2.5f, false);
  // From under the grass up to standing, reaching up and forward out of the hole.
  c->HipsKeys({{0.f, {0, -1.15f, 0}}, {1.2f, {0, -0.55f, 0}}, {2.2f, {0, 0, 0}}})
      .Keys(B::Torso, {{0.f, {45, 0, 0}}, {1.2f, {35, 0, 0}}, {2.2f, {10, 0, 0}}})
      .Keys(B::Neck, {{0.f, {-30, 0, 0}}, {2.2f, {10, 0, 10}}})
      .Keys(B::LeftShoulder, {{0.f, {0, 70, -35}}, {1.2f, {0, 75, 10}}, {2.2f, {0, 80, 5}}})
      .Keys(B::RightShoulder, {{0.f, {0, -70, 35}}, {1.2f, {0, -75, -10}}, {2.2f, {0, -80, -5}}})
      .Keys(B::LeftElbow, {{0.f, {0, 20, 0}}, {1.2f, {0, 60, 0}}, {2.2f, {0, 15, 0}}})
      .Keys(B::RightElbow, {{0.f, {0, -20, 0}}, {1.2f, {0, -60, 0}}, {2.2f, {0, -15, 0}}})
      .Keys(B::LeftHip, {{0.f, {-70, 0, 0}}, {1.2f, {-60, 0, 0}}, {2.2f, {-5, 0, 0}}})
      .Keys(B::RightHip, {{0.f, {-20, 0, 0}}, {1.2f, {-15, 0, 0}}, {2.2f, {0, 0, 0}}})
      .Keys(B::LeftKnee, {{0.f, {100, 0, 0}}, {1.2f, {90, 0, 0}}, {2.2f, {10, 0, 0}}})
      .Keys(B::RightKnee, {{0.f, {40, 0, 0}}, {1.2f, {30, 0, 0}}, {2.2f, {5, 0, 0}}})
      .Event(2.5f, "EndClimbing");
  return c;
}

ClipPtr ZombieWalk() {
  // The right leg repeats the left leg's keys half a loop, 0.7 s, later: the left knee's 40 at
  // 1.05 s is the right knee's 40 at 0.35 s. That is the moment the leg swings forward, so the
  // bend lifts the foot. The hips sink 3 cm at 0 and 0.7 s, when the legs are furthest apart. Keep
  // these offsets when changing a key, or the steps fall out of time.
  auto c = Clip("walk", 1.4f, true);
  // A shuffle: arms stretched forward, head hanging to one side, legs dragging.
  c->Keys(B::LeftShoulder, {{0.f, {0, 80, 8}}, {0.7f, {0, 76, 2}}})
      .Keys(B::RightShoulder, {{0.f, {0, -76, -2}}, {0.7f, {0, -80, -8}}})
      .Keys(B::LeftElbow, {{0.f, {0, 10, 0}}})
      .Keys(B::RightElbow, {{0.f, {0, -14, 0}}})
      .Keys(B::Torso, {{0.f, {12, -6, 0}}, {0.7f, {12, 6, 0}}})
      .Keys(B::Neck, {{0.f, {15, 0, 20}}, {0.7f, {18, 0, 24}}})
      .Keys(B::LeftHip,
            {{0.f, {-25, 0, 0}}, {0.35f, {-5, 0, 0}}, {0.7f, {18, 0, 0}}, {1.05f, {-5, 0, 0}}})
      .Keys(B::RightHip,
            {{0.f, {18, 0, 0}}, {0.35f, {-5, 0, 0}}, {0.7f, {-25, 0, 0}}, {1.05f, {-5, 0, 0}}})
      .Keys(B::LeftKnee,
            {{0.f, {10, 0, 0}}, {0.35f, {5, 0, 0}}, {0.7f, {15, 0, 0}}, {1.05f, {40, 0, 0}}})
      .Keys(B::RightKnee,
            {{0.f, {15, 0, 0}}, {0.35f, {40, 0, 0}}, {0.7f, {10, 0, 0}}, {1.05f, {5, 0, 0}}})
      .HipsKeys(
          {{0.f, {0, -0.03f, 0}}, {0.35f, {0, 0, 0}}, {0.7f, {0, -0.03f, 0}}, {1.05f, {0, 0, 0}}})
      .Event(0.f, "StartCrawling");
  return c;
}

ClipPtr ZombieCrawl() {
  // The second half mirrors the first: each limb at 0.8 s takes the other side's pose from 0 s,
  // with y and z negated, as the left shoulder's {0, 15, -75} becomes the right one's {0, -15,
  // 75}. Waist and torso together lean 86 degrees, and the neck bends back 55 so that the face
  // looks ahead. The end event sits on the loop's seam, where the next round's start event also
  // falls.
  auto c = Clip("crawl", 1.6f, true);
  // Face down on the grass, the legs dragged behind, the arms pulling in turn.
  c->HipsKeys({{0.f, {0, -0.78f, 0}}, {0.8f, {0, -0.76f, 0.03f}}})
      .Keys(B::Waist, {{0.f, {78, 0, 0}}, {0.8f, {78, 0, 3}}})
      .Keys(B::Torso, {{0.f, {8, 0, 0}}})
      .Keys(B::Neck, {{0.f, {-55, 0, 0}}})
      .Keys(B::LeftShoulder, {{0.f, {0, 15, -75}}, {0.8f, {0, 60, -20}}})
      .Keys(B::RightShoulder, {{0.f, {0, -60, 20}}, {0.8f, {0, -15, 75}}})
      .Keys(B::LeftElbow, {{0.f, {0, 20, 0}}, {0.8f, {0, 80, 0}}})
      .Keys(B::RightElbow, {{0.f, {0, -80, 0}}, {0.8f, {0, -20, 0}}})
      .Keys(B::LeftHip, {{0.f, {8, 0, -6}}, {0.8f, {4, 0, -10}}})
      .Keys(B::RightHip, {{0.f, {4, 0, 10}}, {0.8f, {8, 0, 6}}})
      .Keys(B::LeftKnee, {{0.f, {20, 0, 0}}, {0.8f, {35, 0, 0}}})
      .Keys(B::RightKnee, {{0.f, {35, 0, 0}}, {0.8f, {20, 0, 0}}})
      .Event(0.f, "StartCrawling")
      .Event(0.8f, "MiddleCrawling")
      .Event(1.6f, "EndCrawling");
  return c;
}

ClipPtr ZombieAttack() {
  // The arms go highest at 0.4 s, then drop to level by 0.55 s as the torso whips from -12 to 25
  // degrees. The event shares that key's time, so move both together. The clip loops, so an attack
  // that goes on hits once every 1.1 s.
  auto c = Clip("attack", 1.1f, true);
  // Both arms raised high, then brought down on the player: the hit as they come level.
  c->Keys(B::LeftShoulder,
          {{0.f, {0, 70, -50}}, {0.4f, {0, 60, -70}}, {0.55f, {0, 85, 5}}, {0.8f, {0, 70, 30}}})
      .Keys(
          B::RightShoulder,
          {{0.f, {0, -70, 50}}, {0.4f, {0, -60, 70}}, {0.55f, {0, -85, -5}}, {0.8f, {0, -70, -30}}})
      .Keys(B::LeftElbow, {{0.f, {0, 40, 0}}, {0.55f, {0, 10, 0}}})
      .Keys(B::RightElbow, {{0.f, {0, -40, 0}}, {0.55f, {0, -10, 0}}})
      .Keys(B::Torso,
            {{0.f, {-8, 0, 0}}, {0.4f, {-12, 0, 0}}, {0.55f, {25, 0, 0}}, {0.8f, {15, 0, 0}}})
      .Keys(B::Neck, {{0.f, {5, 0, 10}}, {0.55f, {-15, 0, 10}}})
      .Keys(B::LeftHip, {{0.f, {-15, 0, 0}}})
      .Keys(B::RightHip, {{0.f, {10, 0, 0}}})
      .Keys(B::RightKnee, {{0.f, {15, 0, 0}}})
      .Event(0.55f, "ZombieAttack");
  return c;
}

ClipPtr ZombieDamage() {
  // The jolt peaks at 0.15 s, with the hips pushed 8 cm back, and the recovery takes the other
  // 0.45 s. The last keys lie on the clip's end, where the controller lets a survivor walk on.
  auto c = Clip("damage", 0.6f, false);
  c->Keys(B::Torso, {{0.f, {10, 0, 0}}, {0.15f, {-30, 10, 0}}, {0.6f, {5, 0, 0}}})
      .Keys(B::Neck, {{0.f, {0, 0, 0}}, {0.15f, {-35, 0, 10}}, {0.6f, {10, 0, 15}}})
      .Keys(B::LeftShoulder, {{0.f, {0, 70, 0}}, {0.15f, {0, -20, -40}}, {0.6f, {0, 60, 20}}})
      .Keys(B::RightShoulder, {{0.f, {0, -70, 0}}, {0.15f, {0, 20, 40}}, {0.6f, {0, -60, -20}}})
      .Keys(B::LeftHip, {{0.f, {0, 0, 0}}, {0.15f, {-20, 0, 0}}, {0.6f, {0, 0, 0}}})
      .Keys(B::RightKnee, {{0.f, {0, 0, 0}}, {0.15f, {30, 0, 0}}, {0.6f, {5, 0, 0}}})
      .HipsKeys({{0.f, {0, 0, 0}}, {0.15f, {0, -0.05f, -0.08f}}, {0.6f, {0, 0, 0}}});
  return c;
}

// Variant 0 is the fall backwards; every other value gives the forward one.
ClipPtr ZombieDeath(int variant) {
  if (variant == 0) {
    // At 1.2 s waist and torso add up to -90 degrees, flat on the back. The body then lies still,
    // and the event follows at 1.4 s, 0.1 s before the clip ends.
    auto c = Clip("death0", 1.5f, false);
    // Over backwards: the knees give, the body tips back and lies on the grass.
    c->HipsKeys({{0.f, {0, 0, 0}}, {0.6f, {0, -0.35f, -0.1f}}, {1.2f, {0, -0.8f, -0.3f}}})
        .Keys(B::Waist, {{0.f, {0, 0, 0}}, {0.6f, {-25, 0, 0}}, {1.2f, {-85, 0, 0}}})
        .Keys(B::Torso, {{0.f, {0, 0, 0}}, {0.6f, {-15, 0, 0}}, {1.2f, {-5, 0, 0}}})
        .Keys(B::Neck, {{0.f, {0, 0, 0}}, {1.2f, {10, 30, 0}}})
        .Keys(B::LeftKnee, {{0.f, {0, 0, 0}}, {0.6f, {70, 0, 0}}, {1.2f, {20, 0, 0}}})
        .Keys(B::RightKnee, {{0.f, {0, 0, 0}}, {0.6f, {60, 0, 0}}, {1.2f, {10, 0, 0}}})
        .Keys(B::LeftHip, {{0.f, {0, 0, 0}}, {0.6f, {-40, 0, 0}}, {1.2f, {60, 0, -15}}})
        .Keys(B::RightHip, {{0.f, {0, 0, 0}}, {0.6f, {-30, 0, 0}}, {1.2f, {70, 0, 10}}})
        .Keys(B::LeftShoulder, {{0.f, {0, 70, 0}}, {1.2f, {0, -10, 20}}})
        .Keys(B::RightShoulder, {{0.f, {0, -70, 0}}, {1.2f, {0, 20, -10}}})
        .Event(1.4f, "InvokeDeath");
    return c;
  }
  // The mirror case: waist 80 and torso 10 add up to 90 degrees, face down. The timing matches the
  // other death, so whoever waits for the event needs no special case.
  auto c = Clip("death1", 1.5f, false);
  // Crumples forward onto its knees, then onto its face.
  c->HipsKeys({{0.f, {0, 0, 0}}, {0.6f, {0, -0.45f, 0.1f}}, {1.2f, {0, -0.8f, 0.3f}}})
      .Keys(B::Waist, {{0.f, {0, 0, 0}}, {0.6f, {20, 0, 0}}, {1.2f, {80, 0, 5}}})
      .Keys(B::Torso, {{0.f, {0, 0, 0}}, {0.6f, {30, 0, 0}}, {1.2f, {10, 0, 0}}})
      .Keys(B::Neck, {{0.f, {0, 0, 0}}, {1.2f, {-20, -40, 0}}})
      .Keys(B::LeftKnee, {{0.f, {0, 0, 0}}, {0.6f, {110, 0, 0}}, {1.2f, {30, 0, 0}}})
      .Keys(B::RightKnee, {{0.f, {0, 0, 0}}, {0.6f, {100, 0, 0}}, {1.2f, {20, 0, 0}}})
      .Keys(B::LeftHip, {{0.f, {0, 0, 0}}, {0.6f, {-30, 0, 0}}, {1.2f, {0, 0, -10}}})
      .Keys(B::RightHip, {{0.f, {0, 0, 0}}, {0.6f, {-35, 0, 0}}, {1.2f, {0, 0, 10}}})
      .Keys(B::LeftShoulder, {{0.f, {0, 70, 0}}, {1.2f, {0, 10, -60}}})
      .Keys(B::RightShoulder, {{0.f, {0, -70, 0}}, {1.2f, {0, -30, 70}}})
      .Event(1.4f, "InvokeDeath");
  return c;
}

// Whether the state repeats is decided by the clip, not here, so pass one that was made to loop.
// The clip must not be null, since its name is read first.
std::shared_ptr<const AnimatorController> Single(const ClipPtr& clip) {
  AnimatorController c(clip->name());
  c.AddLayer("Base Layer").AddState(clip->name(), clip);
  return AnimatorController::Build(std::move(c));
}

std::shared_ptr<const AnimatorController> ZombieController() {
  AnimatorController c("zombie");
  c.AddParameter("Walking", PT::Bool)
      .AddParameter("DeathChoose", PT::Int)
      .AddParameter("HitPoints", PT::Int)
      .AddParameter("TakeDamage", PT::Trigger)
      .AddParameter("Distance", PT::Float);
  // The defaults hold until the game writes its own values. Starting from zero, Distance would
  // pass the attack test (below 2) on the first walk, and HitPoints would pass the death test
  // (below 1) on the first hit.
  c.parameter("HitPoints").defaultInt = 100;
  c.parameter("Distance").defaultFloat = 100.f;
  auto& l = c.AddLayer("Base Layer");
  auto& climb = l.AddState("climb", ZombieClimb());
  // Exit time 1 means the whole clip has played, so the zombie is out of the ground before it
  // moves. The two transitions test Walking both ways, so one of them always fits. Targets are
  // given by name and may be added later, as "walk" is here.
  climb.AddTransition("walk").ExitTime(1).Duration(0.3f).When(CM::If, "Walking");
  climb.AddTransition("crawl").ExitTime(1).Duration(0.3f).When(CM::IfNot, "Walking");
  // Attack starts below 2 but ends only above 2.3. At 2.1 a walker goes on walking and an attacker
  // goes on attacking, so small changes in distance do not make the state flicker. Neither
  // transition waits for an exit time.
  l.AddState("walk", ZombieWalk())
      .AddTransition("attack")
      .Duration(0.2f)
      .When(CM::Less, "Distance", 2.f);
  // Has no transitions of its own; the any-state one to "damage" is the way out.
  l.AddState("crawl", ZombieCrawl());
  l.AddState("attack", ZombieAttack())
      .AddTransition("walk")
      .Duration(0.2f)
      .When(CM::Greater, "Distance", 2.3f);
  auto& damage = l.AddState("damage", ZombieDamage());
  // The deaths have no exit time, so a fatal hit moves on at once, while a survivor first plays
  // the damage clip to its end. For whole numbers, below 1 and above 0 leave no gap: 0 dies, 1
  // walks on. DeathChoose has to be 0 or 1 by then, as no other value has a death to go to.
  damage.AddTransition("death0")
      .Duration(0.1f)
      .When(CM::Less, "HitPoints", 1)
      .When(CM::Equals, "DeathChoose", 0);
  damage.AddTransition("death1")
      .Duration(0.1f)
      .When(CM::Less, "HitPoints", 1)
      .When(CM::Equals, "DeathChoose", 1);
  damage.AddTransition("walk").ExitTime(1).Duration(0.2f).When(CM::Greater, "HitPoints", 0);
  l.AddState("death0", ZombieDeath(0));
  l.AddState("death1", ZombieDeath(1));
  // A trigger is used up by the transition it sets off, so one hit gives one jolt; a bool would
  // stay set and fire again.
  l.AddAnyStateTransition("damage").Duration(0.05f).When(CM::If, "TakeDamage");
  return AnimatorController::Build(std::move(c));
}
}  // namespace FigureClips
