// The followed user: kept while reported, switched to the frame's first skeleton when missing,
// dropped on a frame without users; fed through the sensor manager's skeleton event.
#include "sensorlink/current_user_tracker.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "sensorlink/nuitrack_manager.h"

namespace {
// Sends hand-made sensor frames through NuitrackManager's static event and checks which user
// CurrentUserTracker then names. Frame lists its skeletons in the order of the ids given, which
// matters because the tracker falls back to the first. The fixture runs one engine frame before
// any Deliver, since an event raised before the tracker's Start would be missed. The followed user
// is static, so it is reset around each test.
nuitrack::SkeletonData Frame(std::initializer_list<int> ids) {
  nuitrack::SkeletonData d;
  for (int id : ids) {
    nuitrack::Skeleton s;
    s.ID = id;
    s.Joints[1].Type = nuitrack::JointType::Head;
    s.Joints[1].Real = {float(id), 0, 0};  // tells the skeletons apart
    d.Skeletons.push_back(s);
  }
  return d;
}

class Tracker : public testing::Test {
 protected:
  void SetUp() override {
    CurrentUserTracker::ResetState();
    tracker = GameObject::Create("CurrentUserTracker")->AddComponent<CurrentUserTracker>();
    engine.Frame(1.0 / 60);  // Start subscribes
  }
  void TearDown() override { CurrentUserTracker::ResetState(); }
  void Deliver(const nuitrack::SkeletonData& d) {
    NuitrackManager::onSkeletonTrackerUpdate.Raise(d);
  }
  // Needs a followed user: CurrentSkeleton is null without one, and this does not check.
  float HeadX() const {
    return CurrentUserTracker::CurrentSkeleton()->GetJoint(nuitrack::JointType::Head).Real.X;
  }
  Engine engine;
  CurrentUserTracker* tracker = nullptr;
};

TEST_F(Tracker, FollowsTheFirstUserThenKeepsHimWhileReported) {
  EXPECT_EQ(CurrentUserTracker::CurrentUser(), 0);
  EXPECT_EQ(CurrentUserTracker::CurrentSkeleton(), nullptr);
  Deliver(Frame({7}));
  EXPECT_EQ(CurrentUserTracker::CurrentUser(), 7);
  Deliver(Frame({5, 7}));  // 5 walks in first in the list: 7 is still followed
  EXPECT_EQ(CurrentUserTracker::CurrentUser(), 7);
  EXPECT_EQ(HeadX(), 7.f);
}

TEST_F(Tracker, SwitchesToTheFirstSkeletonInTheSameFrameWhenTheUserIsMissing) {
  Deliver(Frame({3}));
  // User 3 is gone, so 5 takes over in this same frame, with no frame in between that reports 0.
  Deliver(Frame({5, 7}));
  EXPECT_EQ(CurrentUserTracker::CurrentUser(), 5);
  EXPECT_EQ(HeadX(), 5.f);
}

// A duel's next player: the user followed so far is passed over for anyone else in view, and
// followed again only while nobody else is there.
TEST_F(Tracker, TheNextPlayersTurnPrefersAnyoneButTheUserFollowedSoFar) {
  Deliver(Frame({1, 2}));
  ASSERT_EQ(CurrentUserTracker::CurrentUser(), 1);
  CurrentUserTracker::FollowNextUser();
  EXPECT_EQ(CurrentUserTracker::CurrentSkeleton(), nullptr);
  Deliver(Frame({1, 2}));
  EXPECT_EQ(CurrentUserTracker::CurrentUser(), 2);
  Deliver(Frame({1, 2}));
  EXPECT_EQ(CurrentUserTracker::CurrentUser(), 2) << "then kept as usual";
  Deliver(Frame({1}));
  EXPECT_EQ(CurrentUserTracker::CurrentUser(), 1) << "the first player may come back later";

  CurrentUserTracker::FollowNextUser();
  Deliver(Frame({1}));
  EXPECT_EQ(CurrentUserTracker::CurrentUser(), 1) << "nobody else there: the one in view";
  Deliver(Frame({1, 3}));
  EXPECT_EQ(CurrentUserTracker::CurrentUser(), 3) << "the next player walks in";
  EXPECT_EQ(HeadX(), 3.f);
}

TEST_F(Tracker, AFrameWithoutUsersDropsTheUser) {
  Deliver(Frame({5, 7}));
  Deliver(Frame({}));
  EXPECT_EQ(CurrentUserTracker::CurrentUser(), 0);
  EXPECT_EQ(CurrentUserTracker::CurrentSkeleton(), nullptr);
  CurrentUserTracker::Follow(nullptr);  // no frame at all counts the same
  EXPECT_EQ(CurrentUserTracker::CurrentUser(), 0);
}

TEST_F(Tracker, SkeletonOutlivesTheFrameItCameFrom) {
  {
    nuitrack::SkeletonData d = Frame({4});
    Deliver(d);
    // The frame is disposed and then leaves scope, so the tracker's skeleton must not depend on
    // it.
    d.Dispose();
  }
  ASSERT_NE(CurrentUserTracker::CurrentSkeleton(), nullptr);
  EXPECT_EQ(HeadX(), 4.f);
}

TEST_F(Tracker, SurvivesSceneLoadsAndStopsListeningWhenDestroyed) {
  EXPECT_TRUE(tracker->gameObject()->keptAcrossLoads());
  EXPECT_EQ(CurrentUserTracker::Instance(), tracker);
  // Compared with the count before, so other listeners on this static event would not upset the
  // check.
  int before = NuitrackManager::onSkeletonTrackerUpdate.Count();
  DestroyImmediate(tracker->gameObject());
  EXPECT_EQ(NuitrackManager::onSkeletonTrackerUpdate.Count(), before - 1);
  Deliver(Frame({9}));  // nobody listens: the state stays
  EXPECT_EQ(CurrentUserTracker::CurrentUser(), 0);
  // With the old tracker destroyed, Instance creates a new one instead of returning null or a
  // stale pointer.
  CurrentUserTracker* made = CurrentUserTracker::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->name(), "CurrentUserTracker");
  EXPECT_TRUE(made->gameObject()->keptAcrossLoads());
}
}  // namespace
