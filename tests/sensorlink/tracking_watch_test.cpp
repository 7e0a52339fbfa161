// The disconnect watch (time-out and reconnection) and the issue processor (border markers,
// per-side events, occlusion and freeze state handed to the debug figures).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "sensorlink/current_user_tracker.h"
#include "sensorlink/nuitrack_issues_processor.h"
#include "sensorlink/nuitrack_manager.h"
#include "sensorlink/sensor_disconnect_checker.h"
#include "sensorlink/skeleton_creator_controller.h"
#include "tests/support/synthetic_skeleton.h"

namespace {

using nuitrack::issues::FrameBorderIssue;
using nuitrack::issues::IssuesData;
using nuitrack::issues::OcclusionIssue;

// Feeds skeleton frames to the disconnect watch and issue reports to the issue processor, and
// records the events they raise in the order they arrive. The watch is driven by time: half-second
// engine frames add up silence and a raised skeleton update ends it. The processor is driven by
// reports, mostly passed straight to OnIssues, and is judged by its markers, its events and the
// flags on the figures' controller. The events are static, so each fixture subscribes with its own
// address as key and unsubscribes in TearDown.
class DisconnectWatch : public testing::Test {
 protected:
  void SetUp() override {
    // Frame steps above this limit would be cut short, and the frame counts below would no longer
    // add up to the seconds they stand for.
    engine.time().maximumDeltaTime = 1.f;  // frames of half a second
    checker = GameObject::Create("Checker")->AddComponent<SensorDisconnectChecker>();
    SensorDisconnectChecker::SensorConnectionTimeOut.Subscribe(
        this, [this] { events.push_back("lost"); });
    SensorDisconnectChecker::SensorReconnected.Subscribe(this,
                                                         [this] { events.push_back("back"); });
  }
  void TearDown() override {
    // The handlers capture this fixture, so leaving them on the static events would let a later
    // raise reach a destroyed object.
    SensorDisconnectChecker::SensorConnectionTimeOut.Unsubscribe(this);
    SensorDisconnectChecker::SensorReconnected.Unsubscribe(this);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(0.5);
  }
  // The frame holds no skeletons: for the watch, the arrival of an update counts, not whether
  // anyone is in view.
  void Skeleton() { NuitrackManager::onSkeletonTrackerUpdate.Raise(nuitrack::SkeletonData{}); }

  Engine engine;
  SensorDisconnectChecker* checker = nullptr;
  std::vector<std::string> events;
};

TEST_F(DisconnectWatch, LostOnlyOnceTheTimeOutIsStrictlyExceeded) {
  Frames(3);  // 1.5 s: not more than the time-out
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(checker->connection);
  Frames(1);  // 2.0 s
  EXPECT_EQ(events, std::vector<std::string>{"lost"});
  EXPECT_FALSE(checker->connection);
  // Two more seconds of silence raise nothing, as the loss is reported once until a reconnection.
  Frames(4);
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(DisconnectWatch, TheFirstSkeletonFrameAfterTheLossReconnectsOnce) {
  Frames(4);
  Skeleton();
  EXPECT_EQ(events, (std::vector<std::string>{"lost", "back"}));
  EXPECT_EQ(checker->currentTime, 0.f);
  EXPECT_TRUE(checker->connection);
  // Connected again, so this frame raises no event and only restarts the count. The next three
  // frames reach 1.5 s, which is still not over the time-out.
  Skeleton();
  Frames(3);
  Skeleton();
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(DisconnectWatch, SkeletonFramesKeepItConnectedAndDestructionStopsListening) {
  // Ten seconds pass in all, but no gap is longer than 1 s, so the time-out is never reached.
  for (int i = 0; i < 10; ++i) {
    Frames(2);
    Skeleton();
  }
  EXPECT_TRUE(events.empty());
  // Compared as a difference, so the check holds whatever else listens to this event.
  const int listeners = NuitrackManager::onSkeletonTrackerUpdate.Count();
  DestroyImmediate(checker->gameObject());
  EXPECT_EQ(NuitrackManager::onSkeletonTrackerUpdate.Count(), listeners - 1);
}

// Surrounds one processor with three markers and a followed user. The markers are stored as left,
// right, top, and both Place and Shown rely on that order.
class IssueProcessor : public testing::Test {
 protected:
  void SetUp() override {
    CurrentUserTracker::ResetState();
    synthetic::Track(synthetic::TPose(4));  // user 4 is followed
    for (const char* n : {"left", "right", "top"}) {
      GameObject* m = GameObject::Create(n);
      // Hidden at first, so a marker seen active was switched on by the processor.
      m->SetActive(false);
      markers.push_back(m);
    }
    NuitrackIssuesProcessor::issueEventTop.Subscribe(this, [this] { events.push_back("top"); });
    NuitrackIssuesProcessor::issueEventLeft.Subscribe(this, [this] { events.push_back("left"); });
    NuitrackIssuesProcessor::issueEventRight.Subscribe(this, [this] { events.push_back("right"); });
  }
  void TearDown() override {
    NuitrackIssuesProcessor::issueEventTop.Unsubscribe(this);
    NuitrackIssuesProcessor::issueEventLeft.Unsubscribe(this);
    NuitrackIssuesProcessor::issueEventRight.Unsubscribe(this);
    CurrentUserTracker::ResetState();
  }
  // The processor (and, with a controller, the scene's debug figures' controller) after start.
  void Place(bool withController) {
    // The controller is never handed to the processor, which has to find it in the scene, so it is
    // created first.
    if (withController)
      controller = GameObject::Create("Figures")->AddComponent<SkeletonCreatorController>();
    processor = GameObject::Create("Issues")->AddComponent<NuitrackIssuesProcessor>();
    processor->borderLeft = markers[0];
    processor->borderRight = markers[1];
    processor->borderTop = markers[2];
    // Runs the processor's start with the markers already assigned.
    engine.Frame(1.0 / 60);
  }
  // Takes the sides as top, left, right, while Shown lists left, right, top: Report(4, true,
  // false, true) should show {false, true, true}. With no side set, no border issue is added at
  // all, which differs from an issue whose sides are all false.
  static IssuesData Report(int user, bool top, bool left, bool right, bool occluded = false) {
    IssuesData d;
    if (occluded) d.AddUserIssue(user, std::make_shared<OcclusionIssue>());
    if (top || left || right) {
      auto b = std::make_shared<FrameBorderIssue>();
      b->Top = top;
      b->Left = left;
      b->Right = right;
      d.AddUserIssue(user, b);
    }
    return d;
  }
  std::vector<bool> Shown() const {
    return {markers[0]->activeSelf(), markers[1]->activeSelf(), markers[2]->activeSelf()};
  }

  Engine engine;
  std::vector<GameObject*> markers;
  SkeletonCreatorController* controller = nullptr;
  NuitrackIssuesProcessor* processor = nullptr;
  std::vector<std::string> events;
};

TEST_F(IssueProcessor, ReportsOfTheRuntimeReachItThroughTheIssueEvent) {
  Place(false);
  // Goes through the runtime's event to prove the subscription; the other tests call OnIssues
  // directly.
  nuitrack::Nuitrack::onIssueUpdateEvent.Raise(Report(4, false, true, false));
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
  DestroyImmediate(processor->gameObject());
  // Zero means the processor was the sole listener and left the event when destroyed.
  EXPECT_EQ(nuitrack::Nuitrack::onIssueUpdateEvent.Count(), 0);
}

TEST_F(IssueProcessor, BordersFollowTheLatestReportOfTheFollowedUser) {
  Place(true);
  struct Case {
    const char* what;
    IssuesData report;
    std::vector<bool> shown;  // left, right, top
    std::vector<std::string> events;
    bool freezeCleared;
  };
  // The rows share one processor and run in order, so each report must also undo the markers of
  // the one before: "only top" has to hide the right marker. Events come as top, left, right
  // whatever the marker order. The freeze is cleared when neither left nor right is reported; top
  // alone does not hold it.
  const Case cases[] = {
      {"left edge", Report(4, false, true, false), {true, false, false}, {"left"}, false},
      {"left again: raised again",
       Report(4, false, true, false),
       {true, false, false},
       {"left"},
       false},
      {"top and right", Report(4, true, false, true), {false, true, true}, {"top", "right"}, false},
      {"only top", Report(4, true, false, false), {false, false, true}, {"top"}, true},
      {"all three",
       Report(4, true, true, true),
       {true, true, true},
       {"top", "left", "right"},
       false},
      {"no border issue", Report(4, false, false, false), {false, false, false}, {}, true},
      {"another user's border", Report(9, false, true, false), {false, false, false}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    // Set before each report so that a clearing shows up; with a side border it must still be true
    // afterwards.
    controller->mainFreezed = true;
    processor->OnIssues(c.report);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(controller->mainFreezed, !c.freezeCleared);
  }
}

TEST_F(IssueProcessor, OcclusionOfTheFollowedUserReachesTheFigures) {
  Place(true);
  processor->OnIssues(Report(4, false, false, false, true));
  EXPECT_TRUE(controller->mainOclus);
  processor->OnIssues(Report(9, false, false, false, true));  // someone else is hidden
  // The report about user 9 is not simply ignored: it says nothing of user 4, so the earlier
  // occlusion is dropped.
  EXPECT_FALSE(controller->mainOclus);
}

TEST_F(IssueProcessor, WithNobodyFollowedUserZeroIsAsked) {
  Place(true);
  // With no followed user the processor looks up id 0, so a report filed under 0 still drives the
  // markers and the figures.
  synthetic::Untrack();
  processor->OnIssues(Report(0, false, false, true, true));
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(controller->mainOclus);
}

TEST_F(IssueProcessor, WithoutFiguresOrMarkersTheRestStillWorks) {
  Place(false);
  EXPECT_EQ(processor->SCC, nullptr);
  // A missing marker must not stop the rest: the "top" event is still raised and the right marker
  // still shown.
  processor->borderTop = nullptr;
  processor->OnIssues(Report(4, true, false, true, true));
  EXPECT_EQ(events, (std::vector<std::string>{"top", "right"}));
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
}

}  // namespace
