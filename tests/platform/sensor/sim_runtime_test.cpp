/*
 * Drives the simulated sensor runtime through the same static Nuitrack calls a game would use. A
 * test moves the hand-set clock and the posed people, then calls Pump; Update asks the user source
 * for joints and delivers frames to the subscribed handlers, which keep clones in the fixture.
 * SetUp only installs the runtime, so a test can set values or faults before Start initializes it,
 * creates the modules, runs it and subscribes. Time must move on for a new frame to arrive.
 * Positions go in as metres and come out as millimetres.
 */
#include "platform/sensor/sim_runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <tuple>

#include "platform/sensor/body_model.h"
#include "platform/sensor/nuitrack.h"

namespace nuitrack {
namespace {

using JT = JointType;

// People posed by the body model; tests move them between updates.
class PosedUsers : public UserSource {
 public:
  // The place in this list decides the id: poses[0] is user 1, poses[1] user 2.
  std::vector<BodyPose> poses;
  // May be shorter than poses; people without an entry count as not occluded.
  std::vector<bool> occluded;
  BodyModel model{1.75f};
  // Every time the runtime asked for users, so tests can see when it sampled and that it did not
  // ask at all.
  std::vector<double> asked;
  bool plugged = true;
  bool PluggedAt(double) override { return plugged; }
  void UsersAt(double t, std::vector<SimUser>& out) override {
    asked.push_back(t);
    for (size_t i = 0; i < poses.size(); ++i) {
      SimUser u;
      u.id = static_cast<int>(i) + 1;
      // The size test must come first, because operator[] on a vector doesn't check its range.
      u.occluded = i < occluded.size() && occluded[i];
      model.Pose(poses[i], u.joints);
      out.push_back(u);
    }
  }
};

// The simulated runtime behind the static calls, a manual clock and one player in view.
class SimRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = std::make_shared<SimulatedRuntime>();
    // The clock reads the member at each call, so assigning to now is all a test does to move
    // time.
    sim->SetClock([this] { return now; });
    users = std::make_shared<PosedUsers>();
    users->poses.push_back(users->model.Standing({0, -0.85f, 2.5f}));
    sim->SetUserSource(users);
    Nuitrack::SetRuntime(sim);
  }
  // The clock lambda points at this fixture, so the static calls must let go of the runtime before
  // the fixture is destroyed.
  void TearDown() override { Nuitrack::SetRuntime(nullptr); }
  // Create throws while the runtime is down, so Init comes before the modules. Nothing is
  // delivered here; the first frames come with the first Pump.
  void Start() {
    Nuitrack::Init();
    skeleton = SkeletonTracker::Create();
    user = UserTracker::Create();
    depth = DepthSensor::Create();
    color = ColorSensor::Create();
    hands = HandTracker::Create();
    gestures = GestureRecognizer::Create();
    Nuitrack::Run();
    skeleton->OnSkeletonUpdateEvent.Subscribe(this, [this](const SkeletonData& d) {
      ++skeletonFrames;
      // The frame belongs to the runtime, which may draw a later one into the same memory, so the
      // handler keeps a clone.
      lastSkeleton = d.Clone();
      EXPECT_TRUE(inUpdate);
      EXPECT_EQ(std::this_thread::get_id(), mainThread);
    });
    user->OnUpdateEvent.Subscribe(this, [this](const UserFrame& f) { lastUser = f.Clone(); });
    depth->OnUpdateEvent.Subscribe(this, [this](const DepthFrame& f) { lastDepth = f.Clone(); });
    color->OnUpdateEvent.Subscribe(this, [this](const ColorFrame& f) { lastColor = f.Clone(); });
    hands->OnUpdateEvent.Subscribe(this,
                                   [this](const HandTrackerData& h) { lastHands = h.Clone(); });
    gestures->OnNewGesturesEvent.Subscribe(
        this, [this](const GestureData& g) { gestureCount += g.NumGestures(); });
    // Unlike the module events this one is static and outlives the fixture, hence the Unsubscribe
    // in the destructor.
    Nuitrack::onIssueUpdateEvent.Subscribe(
        this, [this](const issues::IssuesData& i) { lastIssues = i.Clone(); });
  }
  // The flag is up only while Update runs, which lets the skeleton handler notice a frame
  // delivered at any other moment.
  void Pump() {
    inUpdate = true;
    Nuitrack::Update();
    inUpdate = false;
  }
  // Also runs for tests that never called Start, so it must do no harm when nothing was
  // subscribed.
  ~SimRuntimeTest() override { Nuitrack::onIssueUpdateEvent.Unsubscribe(this); }

  std::shared_ptr<SimulatedRuntime> sim;
  std::shared_ptr<PosedUsers> users;
  // In seconds, while frame timestamps count microseconds: 3.0 here gives 3'000'000.
  double now = 0;
  bool inUpdate = false;
  std::thread::id mainThread = std::this_thread::get_id();
  std::shared_ptr<SkeletonTracker> skeleton;
  std::shared_ptr<UserTracker> user;
  std::shared_ptr<DepthSensor> depth;
  std::shared_ptr<ColorSensor> color;
  std::shared_ptr<HandTracker> hands;
  std::shared_ptr<GestureRecognizer> gestures;
  int skeletonFrames = 0, gestureCount = 0;
  std::unique_ptr<SkeletonData> lastSkeleton;
  std::unique_ptr<UserFrame> lastUser;
  std::unique_ptr<DepthFrame> lastDepth;
  std::unique_ptr<ColorFrame> lastColor;
  std::unique_ptr<HandTrackerData> lastHands;
  std::unique_ptr<issues::IssuesData> lastIssues;
};

TEST_F(SimRuntimeTest, FramesArriveAtThirtyPerSimulatedSecondAndOnlyInsideUpdate) {
  Start();
  Pump();  // frame 0, at time 0
  skeletonFrames = 0;
  for (int frame = 1; frame <= 60; ++frame) {  // one second at 60 frames per second
    // Computed from the frame number instead of added up, so rounding errors don't gather and
    // shift a frame. At 60 updates and 30 sensor frames per second, every second Pump delivers
    // one.
    now = frame / 60.0;
    Pump();
  }
  EXPECT_EQ(skeletonFrames, 30);
  // Time passing without Update delivers nothing; the next Update delivers one frame only.
  now = 3.0;
  EXPECT_EQ(skeletonFrames, 30);
  // Two seconds, or 60 sensor frames, have passed since the last Pump. Only the newest is
  // delivered, and a second Pump at the same time finds nothing new.
  Pump();
  EXPECT_EQ(skeletonFrames, 31);
  Pump();
  EXPECT_EQ(skeletonFrames, 31);
  EXPECT_EQ(lastSkeleton->Timestamp, 3'000'000u);
  // The player was sampled at the frames' own times.
  EXPECT_DOUBLE_EQ(users->asked.back(), 3.0);
}

TEST_F(SimRuntimeTest, SkeletonIsInTheSensorFrameInMillimetresWithProjections) {
  Start();
  now = 0.1;
  Pump();
  ASSERT_TRUE(lastSkeleton);
  ASSERT_EQ(lastSkeleton->NumUsers(), 1);
  const Skeleton* s = lastSkeleton->GetSkeletonByID(1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(lastSkeleton->GetSkeletonByID(2), nullptr);
  const Joint& torso = s->GetJoint(JT::Torso);
  EXPECT_EQ(torso.Type, JT::Torso);
  EXPECT_NEAR(torso.Real.Z, 2500, 1);
  // Projections run from 0 to 1 across the picture, so a player at x = 0 is at 0.5. Their Z stays
  // the distance in millimetres.
  EXPECT_NEAR(torso.Proj.X, 0.5f, 1e-3f);
  EXPECT_NEAR(torso.Proj.Z, torso.Real.Z, 1e-3f);
  EXPECT_GT(torso.Confidence, 0.5f);
  const Joint& head = s->GetJoint(JT::Head);
  EXPECT_GT(head.Real.Y, torso.Real.Y);
  EXPECT_LT(head.Proj.Y, torso.Proj.Y);               // y counts from the top of the picture
  EXPECT_GT(s->GetJoint(JT::LeftHand).Proj.X, 0.5f);  // the left hand on the picture's right
  // The camera joint carries the gaze: its second column is the head's up.
  const auto& m = s->GetJoint(JT::None).Orient.Matrix;
  // Elements 1, 4 and 7 form the second column of a matrix stored row by row. A rotation's columns
  // have length 1, while an unfilled matrix of zeros would give 0.
  EXPECT_GT(std::sqrt(m[1] * m[1] + m[4] * m[4] + m[7] * m[7]), 0.9f);
}

TEST_F(SimRuntimeTest, UserAndDepthFramesShowTheBodyAndTheFloor) {
  Start();
  now = 0.1;
  Pump();
  ASSERT_TRUE(lastUser && lastDepth && lastColor);
  EXPECT_EQ(lastUser->Cols(), 320);
  EXPECT_EQ(lastUser->Rows(), 240);
  // The torso's pixel belongs to user 1 and lies a little in front of 2.5 m.
  const Joint& torso = lastSkeleton->Skeletons[0].GetJoint(JT::Torso);
  // Turns the 0 to 1 projection into a pixel: 0.5 * 320 is column 160.
  int r = static_cast<int>(torso.Proj.Y * 240), c = static_cast<int>(torso.Proj.X * 320);
  EXPECT_EQ((*lastUser)(r, c), 1);
  // Depth is measured to the body's surface, not to the joint inside it, so about 2360 is expected
  // instead of 2500.
  EXPECT_NEAR((*lastDepth)(r, c), 2500 - 140, 30);
  // A pixel near the picture's left edge is background: nobody, farther away.
  EXPECT_EQ((*lastUser)(r, 2), 0);
  EXPECT_GT((*lastDepth)(r, 2), 2600);
  Color3 body = (*lastColor)(r, c), wall = (*lastColor)(r, 2);
  EXPECT_NE(body.Blue, wall.Blue);
  EXPECT_NEAR(lastUser->FloorNormal.Y, 1.f, 1e-5f);
  EXPECT_NEAR(lastUser->Floor.Y, -850.f, 1e-2f);
  // Rows go from 0 to 239, so 240 is the first one outside.
  EXPECT_THROW((*lastUser)(240, 0), std::out_of_range);
  // Hands: both tracked, at their joints' projections.
  const UserHands* h = lastHands->GetUserHandsByID(1);
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(h->LeftHand.has_value());
  EXPECT_FLOAT_EQ(h->LeftHand->X, lastSkeleton->Skeletons[0].GetJoint(JT::LeftHand).Proj.X);
  EXPECT_EQ(lastHands->GetUserHandsByID(5), nullptr);
}

TEST_F(SimRuntimeTest, SecondPersonWalksInAndIsSeparateInEveryFrame) {
  Start();
  // Added after Start: the source is asked anew for each frame, so people can come and go without
  // new modules.
  users->poses.push_back(users->model.Standing({-0.7f, -0.85f, 3.0f}));
  now = 0.1;
  Pump();
  ASSERT_EQ(lastSkeleton->NumUsers(), 2);
  const Joint& t2 = lastSkeleton->GetSkeletonByID(2)->GetJoint(JT::Torso);
  EXPECT_EQ((*lastUser)(int(t2.Proj.Y * 240), int(t2.Proj.X * 320)), 2);
  EXPECT_EQ(lastHands->NumUsers(), 2);
}

TEST_F(SimRuntimeTest, IssuesComeFromTheBody) {
  Start();
  now = 0.1;
  Pump();
  ASSERT_TRUE(lastIssues);
  EXPECT_EQ(lastIssues->GetUserIssue<issues::FrameBorderIssue>(1), nullptr);
  EXPECT_EQ(lastIssues->GetUserIssue<issues::OcclusionIssue>(1), nullptr);
  // Stepping to the picture's right edge: the left hand leaves the picture.
  BodyPose& p = users->poses[0];
  p = users->model.Standing({1.2f, -0.85f, 2.5f});
  // This flag comes from the source and has nothing to do with the position; it alone accounts for
  // the occlusion issue, as nobody else is there.
  users->occluded = {true};
  now = 0.2;
  Pump();
  const auto* border = lastIssues->GetUserIssue<issues::FrameBorderIssue>(1);
  ASSERT_NE(border, nullptr);
  EXPECT_TRUE(border->Right);
  EXPECT_FALSE(border->Left);
  EXPECT_FALSE(border->Top);
  EXPECT_NE(lastIssues->GetUserIssue<issues::OcclusionIssue>(1), nullptr);
  EXPECT_EQ(lastIssues->GetUserIssue<issues::FrameBorderIssue>(0), nullptr);
  // The joint out of the picture is not tracked.
  EXPECT_EQ(lastSkeleton->Skeletons[0].GetJoint(JT::LeftHand).Confidence, 0.f);
  // Too close: the head leaves at the top.
  p = users->model.Standing({0, -0.85f, 1.2f});
  users->occluded = {};
  now = 0.3;
  Pump();
  // Pump has replaced lastIssues with a new clone, so the issue is looked up again and the old
  // pointer is not used.
  border = lastIssues->GetUserIssue<issues::FrameBorderIssue>(1);
  ASSERT_NE(border, nullptr);
  EXPECT_TRUE(border->Top);
}

TEST_F(SimRuntimeTest, AnUnpluggedSensorDeliversNothingUntilPluggedIn) {
  Start();
  now = 0.1;
  Pump();
  ASSERT_EQ(skeletonFrames, 1);
  users->plugged = false;
  // Emptied so that anything found in them later must have been delivered after the sensor was
  // unplugged.
  lastIssues.reset();
  lastColor.reset();
  const size_t asked = users->asked.size();
  for (int i = 0; i < 5; ++i) {
    // Each step is three sensor frames long, so a plugged sensor would have delivered every time.
    now += 0.1;
    Pump();
  }
  EXPECT_EQ(skeletonFrames, 1);
  EXPECT_EQ(lastIssues, nullptr);
  EXPECT_EQ(lastColor, nullptr);
  // An unplugged sensor is not even sampled: the source gets no request for users.
  EXPECT_EQ(users->asked.size(), asked);
  users->plugged = true;
  now += 0.1;
  Pump();
  // The frames missed while unplugged are not made up for; one Pump still brings one frame.
  EXPECT_EQ(skeletonFrames, 2);
  EXPECT_NE(lastIssues, nullptr);
}

TEST_F(SimRuntimeTest, SomeoneInFrontHidesThePersonBehind) {
  Start();
  struct Case {
    const char* what;
    ::Vector3 second;  // where the second person stands
    bool firstHidden, secondHidden;
  };
  // What counts is the direction seen from the sensor and who is nearer. The first person stands
  // at x/z = 0. At 0.3/1.8, about 0.17, the nearer second person covers them; at 1.1/1.8, about
  // 0.61, the view is clear. At 0.2/3.4, about 0.06, the second is the one behind and hidden.
  const Case cases[] = {
      {"in front, a little to the side", {0.3f, -0.85f, 1.8f}, true, false},
      {"side by side", {0.9f, -0.85f, 2.5f}, false, false},
      {"in front, well clear to the side", {1.1f, -0.85f, 1.8f}, false, false},
      {"behind", {0.2f, -0.85f, 3.4f}, false, true},
  };
  double t = 0.1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    users->poses = {users->model.Standing({0, -0.85f, 2.5f}), users->model.Standing(c.second)};
    // Both variables move on together, so each case gets a frame of its own.
    now = t += 0.1;
    Pump();
    ASSERT_TRUE(lastIssues);
    EXPECT_EQ(lastIssues->GetUserIssue<issues::OcclusionIssue>(1) != nullptr, c.firstHidden);
    EXPECT_EQ(lastIssues->GetUserIssue<issues::OcclusionIssue>(2) != nullptr, c.secondHidden);
  }
}

struct FaultCase {
  const char* name;
  // A pointer to a member picks which fault to arm, so one loop can serve all the calls.
  Fault SimFaults::*fault;
  std::function<void()> call;
};

TEST_F(SimRuntimeTest, InjectedFaultsThrowTheirTextForTheGivenNumberOfCalls) {
  const FaultCase cases[] = {
      {"init", &SimFaults::init, [] { Nuitrack::Init(); }},
      {"run", &SimFaults::run, [] { Nuitrack::Run(); }},
      {"update", &SimFaults::update, [] { Nuitrack::Update(); }},
      {"release", &SimFaults::release, [] { Nuitrack::Release(); }},
      {"create", &SimFaults::create, [] { SkeletonTracker::Create(); }},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round starts with the runtime up; otherwise the calls after init would fail for that
    // reason and not through their fault.
    Nuitrack::Init();
    // The number is how many calls fail before the fault wears off: calls one and two throw this
    // text and the third succeeds.
    sim->faults().*c.fault = {2, std::string(c.name) + " broke"};
    for (int i = 0; i < 2; ++i) {
      try {
        c.call();
        ADD_FAILURE() << "no error";
      } catch (const NuitrackException& e) {
        EXPECT_EQ(std::string(e.what()), std::string(c.name) + " broke");
      }
    }
    if (std::string(c.name) == "release") Nuitrack::Init();  // the release fault kept it up
    EXPECT_NO_THROW(c.call());                               // the third call works
    // Brings the runtime back up after the release case, whose third call has just taken it down.
    Nuitrack::Init();
  }
  // A failed Init leaves the runtime down: Update then fails every time.
  Nuitrack::Release();
  sim->faults().init = {1, "no sensor"};
  EXPECT_THROW(Nuitrack::Init(), NuitrackException);
  EXPECT_FALSE(sim->initialized());
  EXPECT_THROW(Nuitrack::Update(), NuitrackException);
  EXPECT_THROW(DepthSensor::Create(), NuitrackException);
  // Every call.
  Nuitrack::Init();
  // A negative count never runs out, so every one of the five calls must throw.
  sim->faults().update = {-1, "always"};
  for (int i = 0; i < 5; ++i) EXPECT_THROW(Nuitrack::Update(), NuitrackException);
}

TEST_F(SimRuntimeTest, LostSensorStopsEveryFrameAndComesBack) {
  Start();
  now = 0.1;
  Pump();
  EXPECT_EQ(skeletonFrames, 1);
  // Unlike the counted faults this one is silent: Update returns normally but brings no frames.
  sim->faults().sensorLost = true;
  for (int i = 1; i <= 30; ++i) {
    now = 0.1 + i / 30.0;
    EXPECT_NO_THROW(Pump());
  }
  EXPECT_EQ(skeletonFrames, 1);
  sim->faults().sensorLost = false;
  // One sensor frame later is enough for delivery to start again.
  now += 1 / 30.0;
  Pump();
  EXPECT_EQ(skeletonFrames, 2);
}

TEST_F(SimRuntimeTest, ModulesReceiveNothingAfterReleaseOrWhenDropped) {
  Start();
  now = 0.1;
  Pump();
  EXPECT_EQ(skeletonFrames, 1);
  Nuitrack::Release();
  EXPECT_EQ(sim->releaseCount(), 1);
  Nuitrack::Init();
  Nuitrack::Run();
  now = 0.2;
  Pump();
  EXPECT_EQ(skeletonFrames, 1);  // the old tracker is no module of the new run
  // Created after Run, yet it gets the next frame: modules can join a running sensor.
  auto fresh = SkeletonTracker::Create();
  int count = 0;
  fresh->OnSkeletonUpdateEvent.Subscribe(this, [&](const SkeletonData&) { ++count; });
  now = 0.3;
  Pump();
  EXPECT_EQ(count, 1);
  // This was the test's only handle. The next Pump must cope with a module that is gone, although
  // it was subscribed.
  fresh.reset();
  now = 0.4;
  EXPECT_NO_THROW(Pump());
}

TEST_F(SimRuntimeTest, ConfigValuesAreKeptForTheRunAndGesturesAreDelivered) {
  // Set before Init, and still expected after the Release and second Init below.
  Nuitrack::SetConfigValue("Cookies.RoomBaseRotation", "AAAAAAAAAAAAAAAAAACAPw==");
  Start();
  Nuitrack::SetConfigValue("Settings.IPAddress", "127.0.0.1");
  Nuitrack::Release();
  Nuitrack::Init("", NuitrackMode::DEBUG);
  EXPECT_EQ(sim->mode(), NuitrackMode::DEBUG);
  EXPECT_EQ(Nuitrack::GetConfigValue("Settings.IPAddress"), "127.0.0.1");
  EXPECT_EQ(Nuitrack::GetConfigValue("Cookies.RoomBaseRotation"), "AAAAAAAAAAAAAAAAAACAPw==");
  EXPECT_EQ(Nuitrack::GetConfigValue("Unknown"), "");
  // The recognizer made by Start belongs to the released run and would receive nothing, so a new
  // one is needed.
  auto g = GestureRecognizer::Create();
  int n = 0;
  g->OnNewGesturesEvent.Subscribe(this, [&](const GestureData& d) { n += d.NumGestures(); });
  Nuitrack::Run();
  // Queued gestures wait for the next Update. Both arrive there together, and n staying at 2 after
  // the later Update shows they are delivered once.
  sim->QueueGesture({1, GestureType::GestureWaving});
  sim->QueueGesture({1, GestureType::GestureSwipeLeft});
  now = 0.1;
  Nuitrack::Update();
  EXPECT_EQ(n, 2);
  now = 0.2;
  Nuitrack::Update();
  EXPECT_EQ(n, 2);
}

TEST_F(SimRuntimeTest, ClonesOutliveTheFrameAndDisposeEmptiesThem) {
  Start();
  now = 0.1;
  Pump();
  std::unique_ptr<SkeletonData> copy = lastSkeleton->Clone();
  now = 0.2;
  // Moves the person 0.2 m, so the two frames must differ in X if the copy kept its own joints.
  users->poses[0] = users->model.Standing({0.2f, -0.85f, 2.5f});
  Pump();
  EXPECT_NE(copy->Skeletons[0].GetJoint(JT::Torso).Real.X,
            lastSkeleton->Skeletons[0].GetJoint(JT::Torso).Real.X);
  copy->Dispose();
  EXPECT_TRUE(copy->IsDisposed());
  EXPECT_EQ(copy->NumUsers(), 0);
  std::unique_ptr<DepthFrame> d = lastDepth->Clone();
  // Disposing a clone empties only that clone. Its data pointer becomes null and reading a pixel
  // throws, while the frame it was copied from keeps its pixels.
  d->Dispose();
  EXPECT_EQ(d->Data(), nullptr);
  EXPECT_THROW((*d)(0, 0), std::out_of_range);
  EXPECT_NE(lastDepth->Data(), nullptr);
}

// Pictures are drawn for the kinds a listened module asks for; the others come 0 x 0 (the
// user frame with its floor plane), and a module nobody listens to gets no frames at all.
TEST_F(SimRuntimeTest, PicturesAreDrawnOnlyForTheKindsAListenedModuleAsksFor) {
  Start();
  // The flags are switched off after subscribing, so the modules still get frames, just without
  // pictures.
  depth->drawPictures = color->drawPictures = user->drawPictures = false;
  now = 0.1;
  Pump();
  ASSERT_TRUE(lastDepth && lastColor && lastUser);
  // The three frame types have different pixel types; casting to const void* lets one loop check
  // them all.
  for (auto [rows, cols, data] : {std::tuple{lastDepth->Rows(), lastDepth->Cols(),
                                             static_cast<const void*>(lastDepth->Data())},
                                  std::tuple{lastColor->Rows(), lastColor->Cols(),
                                             static_cast<const void*>(lastColor->Data())},
                                  std::tuple{lastUser->Rows(), lastUser->Cols(),
                                             static_cast<const void*>(lastUser->Data())}}) {
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(cols, 0);
    EXPECT_EQ(data, nullptr);
  }
  EXPECT_NEAR(lastUser->Floor.Y, -850.f, 1e-2f);
  EXPECT_NEAR(lastUser->FloorNormal.Y, 1.f, 1e-5f);
  EXPECT_EQ(lastDepth->Timestamp, lastSkeleton->Timestamp);

  // One listened module that draws is enough for its kind; the user ids come without depth.
  auto ids = UserTracker::Create();
  std::unique_ptr<UserFrame> drawn;
  // The first user tracker still listens with its flag off, so the picture comes from this new one
  // asking for it.
  ids->OnUpdateEvent.Subscribe(this, [&](const UserFrame& f) { drawn = f.Clone(); });
  now = 0.2;
  Pump();
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->Rows(), 240);
  const Joint& torso = lastSkeleton->Skeletons[0].GetJoint(JT::Torso);
  EXPECT_EQ((*drawn)(int(torso.Proj.Y * 240), int(torso.Proj.X * 320)), 1);
  EXPECT_EQ(lastDepth->Rows(), 0);

  // Without listeners the module's kind is not made.
  color->OnUpdateEvent.Unsubscribe(this);
  // Cleared first, since an old frame left here would look like a new delivery.
  lastColor.reset();
  now = 0.3;
  Pump();
  EXPECT_FALSE(lastColor);
  EXPECT_TRUE(lastDepth);
}

// Frames come by shared handle: a reader keeps one without copying, and the runtime draws a
// later frame into it only once nobody holds it.
TEST_F(SimRuntimeTest, AHeldFrameIsLeftAloneAndAReleasedOneIsDrawnIntoAgain) {
  Start();
  std::shared_ptr<const DepthFrame> held;
  // Only its address matters. Start has already subscribed under this, so a second handler on the
  // same event needs a key of its own.
  int heldTag = 0;
  depth->OnUpdateEvent.Subscribe(&heldTag,
                                 [&](const DepthFrame& f) { held = SharedFrame::Share(f); });
  now = 0.1;
  Pump();
  ASSERT_TRUE(held);
  // A second handle keeps the first frame in use after the handler has moved held on to the next
  // one.
  std::shared_ptr<const DepthFrame> first = held;
  // A copy of all 76800 pixels, to show later that the held frame was not drawn over.
  std::vector<uint16_t> pixels(first->Data(), first->Data() + 240 * 320);
  // The person has to move, or the new picture would equal the old one and the comparison below
  // would prove nothing.
  users->poses[0] = users->model.Standing({0.3f, -0.85f, 2.2f});
  now = 0.2;
  Pump();
  EXPECT_NE(held, first);
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), first->Data())) << "a held frame changed";
  EXPECT_FALSE(std::equal(pixels.begin(), pixels.end(), held->Data()));
  // Kept only to compare addresses; it is not read through after the handle is gone.
  const DepthFrame* released = first.get();
  // Now nobody holds the first frame, while held still keeps the second, so the first is the one
  // free to be drawn into.
  first.reset();
  now = 0.3;
  Pump();
  EXPECT_EQ(held.get(), released);                     // the free frame is drawn into again
  EXPECT_EQ(SharedFrame::Share(*lastDepth), nullptr);  // a clone belongs to its owner alone
}

TEST_F(SimRuntimeTest, RecenterTurnsTheCameraJointAndIsRecorded) {
  Start();
  now = 0.1;
  Pump();
  Orientation before = lastSkeleton->Skeletons[0].GetJoint(JT::None).Orient;
  // The last argument is a quarter turn in radians. The sensor angle of 0.1 is only expected to be
  // recorded.
  PublicNativeImporter::nuitrack_Recenter(1, 0.1f, 1.5707964f);
  EXPECT_EQ(sim->lastRecenter().count, 1);
  EXPECT_EQ(sim->lastRecenter().userId, 1);
  EXPECT_FLOAT_EQ(sim->lastRecenter().sensorRotationAngle, 0.1f);
  now = 0.2;
  Pump();
  Orientation after = lastSkeleton->Skeletons[0].GetJoint(JT::None).Orient;
  // The forward column turned a quarter about the vertical.
  EXPECT_NEAR(before.Matrix[8], 1, 1e-4f);
  // Element 8 is the third row of the third column, the z part of forward. It is the cosine of the
  // turn: 1 at 0 degrees and 0 at 90.
  EXPECT_NEAR(after.Matrix[8], 0, 1e-4f);
}

// Needs no fixture, clock or users: the conversion depends only on the settings given to the
// runtime.
TEST(SimRuntimeTilt, ASensorLookingDownSeesTheUprightBodyLeanTowardsIt) {
  SimSettings s;
  s.sensorPitchDeg = 10;  // looking down
  SimulatedRuntime sim(s);
  // An upright spine in the room appears tilted in the sensor frame: its top nearer.
  Vector3 low = sim.ToSensor({0, 0, 2.5f}), high = sim.ToSensor({0, 0.5f, 2.5f});
  // atan2 takes only the ratio of the differences, so the unit drops out, and 57.29578 turns
  // radians into degrees. Over 0.5 m the top comes about 0.087 m nearer and 0.492 m higher, which
  // gives -10 degrees.
  float angle = std::atan2(high.Z - low.Z, high.Y - low.Y) * 57.29578f;
  EXPECT_NEAR(angle, -10.f, 1e-3f);
}

}  // namespace
}  // namespace nuitrack
