/*
 * Gives a simulated player timed actions and checks what it reports at chosen moments: joint
 * positions, head pose, the list of users in view and the cable's state. Actions carry absolute
 * times in seconds and nothing runs on a clock, so a test queues them first and then samples the
 * times it cares about, sometimes going back to an earlier one. Most checks pass through At and
 * Pos, which turn the pose at a time into joint positions. The later tests cover long queues, heap
 * use while sampling, and several players joined in a Crowd.
 */
#include "app/player/virtual_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bench/alloc_count.h"

namespace {

using JT = nuitrack::JointType;
using Joints = std::array<nuitrack::SimBodyJoint, nuitrack::kJointCount>;

// Samples in two stages: PoseAt gives the player's pose at t, and the model then fills in the
// joints. Calling it again for another t needs no reset.
Joints At(VirtualPlayer& p, double t) {
  Joints j;
  p.model().Pose(p.PoseAt(t), j);
  return j;
}
Vector3 Pos(const Joints& j, JT t) { return j[static_cast<int>(t)].position; }

// The yaw is in degrees, as the test passes it through glm::radians, and positive values turn the
// kick to the player's right.
struct KickCase {
  VirtualPlayer::Side side;
  float yaw, strength;
};

TEST(VirtualPlayer, KickMovesTheAnkleTowardsTheSensorAtTheSetSpeed) {
  for (KickCase c : {KickCase{VirtualPlayer::Side::kRight, 0, 0.7f},
                     KickCase{VirtualPlayer::Side::kLeft, 0, 0.2f},
                     KickCase{VirtualPlayer::Side::kRight, 30, 1.0f}}) {
    VirtualPlayer p;
    p.Kick(1.0, c.side, c.yaw, c.strength);
    JT ankle = c.side == VirtualPlayer::Side::kLeft ? JT::LeftAnkle : JT::RightAnkle;
    JT other = c.side == VirtualPlayer::Side::kLeft ? JT::RightAnkle : JT::LeftAnkle;
    // Fine sampling matters here: speed is taken from the difference of two neighbouring
    // positions, so a coarse step would flatten the peak and miss the 2% tolerance.
    const double dt = 1.0 / 600;
    float best = 0;
    float lowest = 1e9f;
    Vector3 bottomVelocity;
    Vector3 prev = Pos(At(p, 1.0), ankle);
    Vector3 otherStart = Pos(At(p, 1.0), other);
    Vector3 windup;
    for (double t = 1.0 + dt; t < 2.5; t += dt) {
      Joints j = At(p, t);
      Vector3 now = Pos(j, ankle);
      Vector3 v = (now - prev) / float(dt);
      best = std::max(best, glm::length(v));
      // The time window keeps the standing foot out of the search. Without it, a sample at rest
      // could be the lowest one and give a velocity near zero.
      if (t > 1.3 && t < 1.6 && now.y < lowest) lowest = now.y, bottomVelocity = v;
      // Half a step of tolerance picks the one sample nearest 1.29 s, which is step 174 after 1.0
      // s (0.29 * 600), since t is a running sum and may not equal 1.29 exactly.
      if (std::fabs(t - 1.29) < dt / 2) windup = now;
      prev = now;
      EXPECT_LT(glm::distance(Pos(j, other), otherStart), 1e-4f);  // the standing leg stays
    }
    float want = VirtualPlayer::KickSpeed(c.strength);
    EXPECT_NEAR(best, want, want * 0.02f);
    // At the bottom of the swing: the set speed, horizontal, towards the sensor (-z), turned by
    // the yaw to the player's right (-x).
    Vector3 dir = glm::angleAxis(glm::radians(c.yaw), Vector3{0, 1, 0}) * Vector3{0, 0, -1};
    EXPECT_NEAR(glm::length(bottomVelocity), want, want * 0.02f);
    // For a yaw of 30, dir is about (-0.5, 0, -0.87). A dot product above 0.99 allows roughly 8
    // degrees of error, sideways or vertical.
    EXPECT_GT(glm::dot(glm::normalize(bottomVelocity), dir), 0.99f);
    // The wind-up took the ankle back (away from the sensor) and up.
    Vector3 start = Pos(At(p, 0.5), ankle);
    EXPECT_GT(windup.y, start.y + 0.1f);
    // Projecting on -dir measures the distance drawn back along the kick's own line, so the same
    // bound serves the turned kick too.
    EXPECT_GT(glm::dot(windup - start, -dir), 0.2f);
    // Back on the floor afterwards.
    EXPECT_LT(glm::distance(Pos(At(p, 3.0), ankle), start), 1e-3f);
  }
  // The loop compares the swing only with KickSpeed itself, so a constant KickSpeed would pass
  // there; this makes strength count.
  EXPECT_GT(VirtualPlayer::KickSpeed(1), VirtualPlayer::KickSpeed(0.5f));
}

TEST(VirtualPlayer, StepMovesEveryJoint) {
  VirtualPlayer p;
  Joints before = At(p, 0.5);
  p.Step(1.0, 0.4f, -0.3f);
  Joints after = At(p, 3.0);
  for (int i = 0; i < nuitrack::kJointCount; ++i) {
    Vector3 d = after[i].position - before[i].position;
    EXPECT_NEAR(d.x, 0.4f, 1e-4f) << i;
    EXPECT_NEAR(d.y, 0.f, 1e-4f) << i;
    EXPECT_NEAR(d.z, -0.3f, 1e-4f) << i;
  }
  // Half way, at walking pace.
  Vector3 mid = Pos(At(p, 1.0 + 0.5 / VirtualPlayer::kWalkSpeed / 2), JT::Torso);
  // The step is 0.5 m long (0.4 across, 0.3 forward), so it takes 0.5 / kWalkSpeed seconds. At
  // half that time x should have moved about 0.2 m, and the bounds leave 0.15 m either way.
  EXPECT_GT(mid.x, Pos(before, JT::Torso).x + 0.05f);
  EXPECT_LT(mid.x, Pos(before, JT::Torso).x + 0.35f);
}

TEST(VirtualPlayer, LeavesAndReentersTheView) {
  VirtualPlayer p;
  std::vector<nuitrack::SimUser> users;
  p.UsersAt(0.5, users);
  ASSERT_EQ(users.size(), 1u);
  Vector3 home = users[0].joints[static_cast<int>(JT::Torso)].position;
  p.Leave(1.0);
  p.Enter(6.0);
  // The vector is emptied before each reuse, so that its size speaks for this sample alone.
  users.clear();
  p.UsersAt(1.5, users);
  EXPECT_EQ(users.size(), 1u);  // still walking out
  users.clear();
  p.UsersAt(5.0, users);
  EXPECT_TRUE(users.empty());
  users.clear();
  p.UsersAt(6.1, users);
  EXPECT_EQ(users.size(), 1u);
  users.clear();
  p.UsersAt(10.0, users);
  ASSERT_EQ(users.size(), 1u);
  EXPECT_LT(glm::distance(users[0].joints[static_cast<int>(JT::Torso)].position, home), 1e-4f);
}

TEST(VirtualPlayer, TPoseHoldsForItsSecondsThenTheArmsComeDown) {
  VirtualPlayer p;
  p.TPose(1.0, 3.0);
  Joints held = At(p, 3.0);
  EXPECT_NEAR(Pos(held, JT::LeftWrist).y, Pos(held, JT::LeftShoulder).y, 1e-3f);
  EXPECT_NEAR(Pos(held, JT::RightHand).y, Pos(held, JT::RightShoulder).y, 1e-3f);
  // The hold began at 1.0 and lasts 3 s, so this is a second after its end at 4.0.
  Joints after = At(p, 5.0);
  EXPECT_LT(Pos(after, JT::LeftWrist).y, Pos(after, JT::LeftShoulder).y - 0.3f);
}

TEST(VirtualPlayer, LookAtTurnsTheGazeToThePointAndTouchReachesIt) {
  VirtualPlayer p;
  Vector3 point{-0.4f, 0.3f, 2.0f};  // to the player's right, in front, within reach
  p.LookAt(
      1.0, [&] { return std::optional<Vector3>(point); }, 2.0);
  p.Reach(1.0, VirtualPlayer::Side::kRight, [&] { return std::optional<Vector3>(point); });
  VirtualPlayer::Head h = p.HeadAt(2.0);
  Vector3 face = h.rotation * Vector3{0, 0, -1};
  EXPECT_GT(glm::dot(face, glm::normalize(point - h.position)), 0.999f);
  EXPECT_LT(glm::distance(Pos(At(p, 1.8), JT::RightFingertip), point), 0.01f);
  // After its seconds the gaze returns to straight ahead.
  Vector3 later = p.HeadAt(4.0).rotation * Vector3{0, 0, -1};
  // The look ran from 1.0 for 2 s, so at 4.0 it has been over for a second.
  EXPECT_GT(glm::dot(later, Vector3{0, 0, -1}), 0.999f);
  // The point moves: the gaze follows.
  VirtualPlayer q;
  // The lambda captures point by reference, and point changes after this call. The check passes
  // only if the target is asked for when the head is sampled, not when the action is given.
  q.LookAt(
      0.0, [&] { return std::optional<Vector3>(point); }, 10.0);
  point = {0.6f, 0.2f, 1.8f};
  h = q.HeadAt(2.0);
  EXPECT_GT(glm::dot(h.rotation * Vector3{0, 0, -1}, glm::normalize(point - h.position)), 0.999f);
}

TEST(VirtualPlayer, HeaderMovesTheHeadForwardAndUp) {
  VirtualPlayer p;
  Vector3 rest = p.HeadAt(0.5).position;
  p.Header(1.0);
  Vector3 strike = p.HeadAt(1.32).position;
  EXPECT_LT(strike.z, rest.z - 0.1f);  // towards the sensor
  EXPECT_GT(strike.y, rest.y);
  EXPECT_LT(glm::distance(p.HeadAt(2.5).position, rest), 1e-4f);
}

// Many actions waiting at once (a burst of steps given ahead, while others are still being
// sampled) are all played, in their order.
TEST(VirtualPlayer, ManyActionsGivenAheadAreAllPlayedInOrder) {
  VirtualPlayer p;
  const Vector3 home = p.PoseAt(0).base;
  double t = 0;
  for (int burst = 0; burst < 3; ++burst) {
    // Even steps go sideways and odd ones forward, ten of each per burst, the last starting at t +
    // 10.5. Over three bursts that adds up to 6 m in x and -1.5 m in z.
    for (int i = 0; i < 20; ++i)
      p.Step(t + 1 + i * 0.5, i % 2 ? 0 : 0.1f * (burst + 1), i % 2 ? -0.05f : 0);
    for (double end = t + 16; t < end; t += 1.0 / 30) p.PoseAt(t);
  }
  const Vector3 at = p.PoseAt(t).base;
  EXPECT_NEAR(at.x - home.x, 10 * (0.1f + 0.2f + 0.3f), 1e-3f);
  EXPECT_NEAR(at.z - home.z, 3 * 10 * -0.05f, 1e-3f);
}

// What the bot does every few frames (look at a named object, touch it, kick, head, step,
// stand) and the sampling of every frame take nothing from the heap once the first actions
// have been played.
TEST(VirtualPlayer, ActionsAndSamplingAllocateNothingOnceWarm) {
  VirtualPlayer p;
  struct Scene {
    // The length of the name chooses the point: "Button" has 6 letters and gets the second,
    // "leftDropButton" gets the first.
    std::optional<Vector3> Point(const std::string& name) const {
      return name.size() > 6 ? Vector3{-0.4f, 0.3f, 2.0f} : Vector3{0.5f, 0.2f, 1.9f};
    }
  } scene;
  const Scene* where = &scene;
  std::vector<nuitrack::SimUser> users;
  // Room reserved up front keeps the test's own vector from growing and being counted as an
  // allocation.
  users.reserve(4);
  long long before = 0;
  int looked = 0;
  double t = 0;
  for (int round = 0; round < 30; ++round) {
    // The first ten rounds are the warm-up; counting starts with the eleventh.
    if (round == 10) before = alloc_count::Count();
    const std::string name = round % 2 ? "leftDropButton" : "Button";  // both kept inline
    // The name is captured by value because the local string ends with the round, while the queued
    // action may outlive it.
    p.LookAt(
        t, [where, name] { return where->Point(name); }, 1.0);
    p.Reach(t + 0.2, VirtualPlayer::Side::kRight, [where, name] { return where->Point(name); });
    p.Kick(t + 1.5, round % 2 ? VirtualPlayer::Side::kLeft : VirtualPlayer::Side::kRight, 10, 0.8f);
    p.Header(t + 3.2);
    p.Step(t + 3.5, round % 2 ? 0.1f : -0.1f, round % 2 ? 0.05f : -0.05f);  // there and back
    p.Look(t + 4, 20, -10);
    p.Stand(t + 4.5);
    for (double end = t + 5; t < end; t += 1.0 / 30) {
      users.clear();
      p.UsersAt(t, users);
      const VirtualPlayer::Head h = p.HeadAt(t);
      // The time within the 5 s round. From 0.6 to 0.9 s the look given at the round's start is
      // still on, which yields about nine samples a round, or 270 in all, of which more than 150
      // must hit.
      if (t - std::floor(t / 5) * 5 > 0.6 && t - std::floor(t / 5) * 5 < 0.9) {
        const Vector3 point = *scene.Point(name);
        looked +=
            glm::dot(h.rotation * Vector3{0, 0, -1}, glm::normalize(point - h.position)) > 0.99f;
      }
    }
    ASSERT_EQ(users.size(), 1u);
  }
  EXPECT_GT(looked, 30 * 5) << "the gaze found the named points";
  if (alloc_count::Works()) {
    EXPECT_EQ(alloc_count::Count() - before, 0);
  }
}

TEST(VirtualPlayer, ACrowdHasEveryMember) {
  auto a = std::make_shared<VirtualPlayer>();
  PlayerSettings s;
  s.userId = 2;
  s.home = {-0.8f, -0.85f, 3.0f};
  s.inViewAtStart = false;
  auto b = std::make_shared<VirtualPlayer>(s);
  b->Enter(1.0);
  Crowd crowd;
  crowd.Add(a);
  crowd.Add(b);
  std::vector<nuitrack::SimUser> users;
  crowd.UsersAt(0.5, users);
  EXPECT_EQ(users.size(), 1u);
  users.clear();
  crowd.UsersAt(5.0, users);
  ASSERT_EQ(users.size(), 2u);
  // Users come in the order they were added to the crowd, so index 1 is b.
  EXPECT_EQ(users[1].id, 2);
  EXPECT_NEAR(users[1].joints[static_cast<int>(JT::Torso)].position.x, -0.8f, 1e-4f);
}

}  // namespace

TEST(VirtualPlayer, OcclusionsLastTheirSecondsAndTheCableFollowsItsLatestChange) {
  VirtualPlayer p;
  p.Occlude(1.0, 0.5);
  p.Unplug(2.0);
  p.Plug(3.0);
  auto occluded = [&](double t) {
    std::vector<nuitrack::SimUser> users;
    p.UsersAt(t, users);
    // An occluded player is still listed, only flagged; at() would throw if the list were empty.
    return users.at(0).occluded;
  };
  EXPECT_FALSE(occluded(0.9));
  EXPECT_TRUE(occluded(1.0));
  EXPECT_TRUE(occluded(1.4));
  // The end is exclusive: an occlusion from 1.0 lasting 0.5 s covers 1.0 up to, but not including,
  // 1.5.
  EXPECT_FALSE(occluded(1.5));
  EXPECT_TRUE(p.PluggedAt(1.99));
  EXPECT_FALSE(p.PluggedAt(2.0));
  EXPECT_FALSE(p.PluggedAt(2.99));
  EXPECT_TRUE(p.PluggedAt(3.0));
  Crowd crowd;
  auto other = std::make_shared<VirtualPlayer>();
  crowd.Add(std::make_shared<VirtualPlayer>());
  crowd.Add(other);
  other->Unplug(0.5);
  EXPECT_TRUE(crowd.PluggedAt(0.4));
  // One unplugged member is enough to unplug the whole crowd, though the other never touched the
  // cable.
  EXPECT_FALSE(crowd.PluggedAt(0.6));
}
