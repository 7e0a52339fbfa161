// The sensor manager: Android start, first start, runtime start per connection, module
// switching, the six events, the pump, stop/start, teardown, pause and resume.
#include <gtest/gtest.h>

#include <array>

#include "platform/engine/application.h"
#include "platform/engine/singleton.h"
#include "tests/sensorlink/manager_fixture.h"

namespace {
using nuitrack::NuitrackMode;

// Adds up the subscribers on the runtime's own module events, not on the manager's events. A
// module that does not exist counts 0, so this also works after a failed creation. With six
// modules on and subscribed once each the sum is 6; a test's own subscription on a module event
// would raise it.
int HandlerCount() {
  auto n = [](const auto& module, auto member) { return module ? ((*module).*member).Count() : 0; };
  return n(NuitrackManager::DepthSensor(), &nuitrack::DepthSensor::OnUpdateEvent) +
         n(NuitrackManager::ColorSensor(), &nuitrack::ColorSensor::OnUpdateEvent) +
         n(NuitrackManager::UserTracker(), &nuitrack::UserTracker::OnUpdateEvent) +
         n(NuitrackManager::SkeletonTracker(), &nuitrack::SkeletonTracker::OnSkeletonUpdateEvent) +
         n(NuitrackManager::GestureRecognizer(), &nuitrack::GestureRecognizer::OnNewGesturesEvent) +
         n(NuitrackManager::HandTracker(), &nuitrack::HandTracker::OnUpdateEvent);
}

using Manager = ManagerTest;

// No manager is placed in either scene, so the first Instance() call has to make one. Loading
// scene "b" would destroy an ordinary object of scene "a"; getting the same pointer back shows
// that the manager was kept.
TEST_F(Manager, InstanceFindsThePlacedManagerOrMakesOneThatSurvivesLoads) {
  engine->RegisterScene("a", [] {});
  engine->RegisterScene("b", [] {});
  engine->LoadSceneNow("a");
  Android("ok");
  NuitrackManager* made = NuitrackManager::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->name(), "NuitrackManager");
  EXPECT_EQ(NuitrackManager::Instance(), made);
  EXPECT_EQ(FindObjectsOfType<NuitrackManager>().size(), 1u);
  engine->LoadSceneNow("b");
  EXPECT_EQ(NuitrackManager::Instance(), made);
  EXPECT_TRUE(made->gameObject()->keptAcrossLoads());
}

TEST_F(Manager, InstanceReturnsAManagerAlreadyInTheScene) {
  Android("ok");
  NuitrackManager* placed = Make();
  EXPECT_EQ(NuitrackManager::Instance(), placed);
  EXPECT_EQ(FindObjectsOfType<NuitrackManager>().size(), 1u);
  // Looking a placed manager up through Instance() also gives it the protection from scene loads
  // that a made one has.
  EXPECT_TRUE(placed->gameObject()->keptAcrossLoads());
}

// The two rows sit on either side of the limit: 26 asks three permissions, 27 adds the camera as
// the fourth.
TEST_F(Manager, AsksTheFourPermissionsInOrderAndTheCameraOnlyAfterApiLevel26) {
  struct Case {
    int sdk;
    std::vector<std::string> asked;
  };
  const Case cases[] = {
      {26,
       {Permission::ExternalStorageWrite, Permission::ExternalStorageRead,
        Permission::CoarseLocation}},
      {27,
       {Permission::ExternalStorageWrite, Permission::ExternalStorageRead,
        Permission::CoarseLocation, Permission::Camera}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sdk);
    NewEngine();
    AndroidSettings s;
    s.sdkInt = c.sdk;
    s.answerDuringCall = true;
    AndroidStandIn::Configure(s);
    EXPECT_EQ(NuitrackManager::GetAndroidAPILevel(), c.sdk);
    NuitrackManager* m = Make();
    Launch();
    EXPECT_EQ(AndroidStandIn::PermissionRequestOrder(), c.asked);
    EXPECT_TRUE(m->nuitrackInitialized);
    // Clears the count of init calls. Launch() runs frames only while that count is 0 and then
    // expects 1, so a leftover 1 would let the next row go on without running a frame.
    AndroidStandIn::Reset();
  }
}

TEST_F(Manager, ARefusedPermissionIsAskedEveryFrameAndNothingStartsBeforeIt) {
  AndroidSettings s;
  s.answerDuringCall = true;
  // The read permission is refused three times and granted on the fourth request; the others
  // follow the default policy.
  s.permissionOverrides = {
      {Permission::ExternalStorageRead, {PermissionPolicy::Kind::RefusedTimes, 3}}};
  AndroidStandIn::Configure(s);
  NuitrackManager* m = Make();
  Frame(3);
  EXPECT_EQ(AndroidStandIn::PermissionRequests(Permission::ExternalStorageRead), 3);
  EXPECT_EQ(AndroidStandIn::InitCalls(), 0);
  EXPECT_FALSE(m->nuitrackInitialized);
  Launch();
  // Three refusals plus the granted request make 4. The write permission stays at 1, because a
  // granted permission is not asked again.
  EXPECT_EQ(AndroidStandIn::PermissionRequests(Permission::ExternalStorageRead), 4);
  EXPECT_EQ(AndroidStandIn::PermissionRequests(Permission::ExternalStorageWrite), 1);
  EXPECT_TRUE(m->nuitrackInitialized);
}

TEST_F(Manager, FirstStartLoadsRaisesTheInitEventAndStartsTheRuntime) {
  Android("ok");
  std::vector<NuitrackInitState> heard;
  // Starts as true so that the check for false below can pass only if the handler really ran and
  // saw the runtime down.
  bool runtimeUpWhenHeard = true;
  NuitrackManager* m = Make([&](NuitrackManager& mm) {
    // Subscribed while the manager is still under construction, so the first start cannot be
    // missed. The handler captures the manager's address by value, because `mm` is a parameter
    // that ends with this placing function, long before the event is raised.
    mm.initEvent.Subscribe(&heard, [&, mgr = &mm](NuitrackInitState s) {
      heard.push_back(s);
      runtimeUpWhenHeard = mgr->nuitrackInitialized;
    });
  });
  EXPECT_EQ(m->initState, INIT_NUITRACK_MANAGER_NOT_INSTALLED);
  Launch();
  ASSERT_EQ(heard, std::vector<NuitrackInitState>{INIT_OK});
  EXPECT_FALSE(runtimeUpWhenHeard);  // raised before the runtime start
  EXPECT_EQ(m->initState, INIT_OK);
  EXPECT_EQ(NuitrackManager::InitState(), INIT_OK);
  EXPECT_TRUE(m->nuitrackInitialized);
  EXPECT_EQ(runtime->mode, NuitrackMode::RELEASE);
  // One creation per module, six in total.
  EXPECT_EQ(runtime->Count("Create"), 6);
  int starts = IndexOf("InitNuitrackLibraries() starts.");
  int success = IndexOf("Nuitrack callback: onInitSuccess");
  int initOk = IndexOf("Init OK");
  int runOk = IndexOf("Run OK");
  // IndexOf() gives -1 for a missing line. Only `starts` needs the test against 0, since the
  // others must be larger than the entry before them.
  EXPECT_TRUE(starts >= 0 && starts < success && success < initOk && initOk < runOk);
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_EQ(Screen::sleepTimeout(), Screen::kNeverSleep);
  EXPECT_EQ(HandlerCount(), 6);
}

// A load that fails with 3 normally ends the start. With a network sensor chosen, the runtime is
// started all the same, in DEBUG mode and with the sensor's address in its configuration. The init
// event reports the failure in either case.
TEST_F(Manager, AFailedLoadLeavesTheRuntimeAloneUnlessASensorIsReachedOverTheNetwork) {
  struct Case {
    WifiConnect wifi;
    bool started;
    NuitrackMode mode;
    const char* address;
  };
  const Case cases[] = {
      {WifiConnect::none, false, NuitrackMode::RELEASE, ""},
      {WifiConnect::VicoVR, true, NuitrackMode::DEBUG, NuitrackManager::kVicoVRAddress},
      {WifiConnect::TVico, true, NuitrackMode::DEBUG, NuitrackManager::kTVicoAddress},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.wifi));
    NewEngine();
    // A new runtime per row, so that the call counts and configuration values of the row before do
    // not mix in.
    runtime = std::make_shared<ScriptedRuntime>();
    nuitrack::Nuitrack::SetRuntime(runtime);
    Android("fail:3");
    NuitrackInitState heard = INIT_OK;
    NuitrackManager* m = Make([&](NuitrackManager& mm) {
      mm.wifiConnect = c.wifi;
      mm.initEvent.Subscribe(&heard, [&](NuitrackInitState s) { heard = s; });
    });
    Launch();
    int pumped = runtime->Count("Update");  // a network sensor is pumped from the first frame
    Frame(2);
    EXPECT_EQ(heard, INIT_NUITRACK_SERVICE_ERROR);
    EXPECT_EQ(m->nuitrackInitialized, c.started);
    EXPECT_EQ(runtime->Count("Init"), c.started ? 1 : 0);
    // Taking off the updates already made during Launch() leaves those of the two frames: 2 for a
    // started runtime, 0 otherwise.
    EXPECT_EQ(runtime->Count("Update") - pumped, c.started ? 2 : 0);
    EXPECT_EQ(runtime->GetConfigValue("Settings.IPAddress"), c.address);
    if (c.started) {
      EXPECT_EQ(runtime->mode, c.mode);
    }
    m->OnApplicationPause(true);  // stop does nothing without usable libraries
    EXPECT_EQ(runtime->Count("Release"), c.started ? 1 : 0);
    AndroidStandIn::Reset();
  }
}

// Depth-to-colour registration is switched on by either feature: by AI on Linux and by face
// tracking on Android. AI on Android sets none of the three values, not even the registration, and
// logs one warning instead.
TEST_F(Manager, AiAndFaceTrackingSettingsDependOnThePlatform) {
  struct Case {
    RuntimePlatform platform;
    bool ai, face;
    const char* registration;
    const char* skeletonization;
    const char* faces;
    int warnings;
  };
  const Case cases[] = {
      {RuntimePlatform::LinuxPlayer, true, false, "true", "CNN_HPE", "", 0},
      {RuntimePlatform::Android, true, false, "", "", "", 1},
      {RuntimePlatform::Android, false, true, "true", "", "true", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.platform));
    NewEngine();
    runtime = std::make_shared<ScriptedRuntime>();
    nuitrack::Nuitrack::SetRuntime(runtime);
    // Restarted per row; otherwise the warning of the second row would still be counted in the
    // third, which expects 0.
    GameLog::Get().StartCapture();
    // Has to come before the manager starts, because the start is what writes the
    // platform-dependent settings.
    Application::SetPlatform(c.platform);
    Android("ok");
    Running([&](NuitrackManager& m) {
      m.useNuitrackAi = c.ai;
      m.useFaceTracking = c.face;
      m.nuitrackAiDocumentationUrl = "https://example.invalid/ai";
    });
    EXPECT_EQ(runtime->GetConfigValue("DepthProvider.Depth2ColorRegistration"), c.registration);
    EXPECT_EQ(runtime->GetConfigValue("Skeletonization.Type"), c.skeletonization);
    EXPECT_EQ(runtime->GetConfigValue("Faces.ToUse"), c.faces);
    EXPECT_EQ(
        Logged("NuitrackAI doesn't support this platform: Android. https://example.invalid/ai"),
        c.warnings);
    AndroidStandIn::Reset();
  }
}

// The flag is cleared during creation, so the first start runs on the calling thread and Launch()
// returns with the runtime already up and no worker running.
TEST_F(Manager, AsyncInitIsClearedAtCreationWithAWarning) {
  Android("ok");
  NuitrackManager* m = Make([](NuitrackManager& mm) { mm.asyncInit = true; });
  EXPECT_FALSE(m->asyncInit);
  EXPECT_EQ(Logged("Async Init is not supported for Android"), 1);
  Launch();
  EXPECT_TRUE(m->nuitrackInitialized);
  EXPECT_FALSE(m->threadRunning());
}

TEST_F(Manager, ModuleSwitchesBeforeTheRuntimeStartChangeNothing) {
  Android("ok");
  NuitrackManager* m = Make([](NuitrackManager& mm) { mm.colorModuleOn = false; });
  // The two calls ask for opposite extremes. Had either been remembered, the start would subscribe
  // 0 or 6 modules instead of the 5 that remain with colour off.
  m->ChangeModulsState(false, false, false, false, false, false);
  m->ChangeModulsState(true, true, true, true, true, true);
  EXPECT_EQ(NuitrackManager::SkeletonTracker(), nullptr);
  Launch();
  // The start applies the configured switches, as if nothing had been called before.
  EXPECT_EQ(HandlerCount(), 5);
  EXPECT_EQ(NuitrackManager::ColorSensor()->OnUpdateEvent.Count(), 0);
}

TEST_F(Manager, SwitchingAModuleOffDropsItsFrameOnlyAndOnSubscribesOnce) {
  Android("ok");
  NuitrackManager* m = Running();
  runtime->queue.push_back(AllKinds(1));
  Frame();
  ASSERT_NE(NuitrackManager::DepthFrame(), nullptr);
  ASSERT_NE(NuitrackManager::SkeletonData(), nullptr);
  m->ChangeModulsState(true, true, false, true, true, true);  // depth off
  EXPECT_EQ(NuitrackManager::DepthFrame(), nullptr);
  EXPECT_NE(NuitrackManager::ColorFrame(), nullptr);
  EXPECT_NE(NuitrackManager::UserFrame(), nullptr);
  EXPECT_NE(NuitrackManager::SkeletonData(), nullptr);
  EXPECT_NE(NuitrackManager::HandTrackerData(), nullptr);
  EXPECT_EQ(NuitrackManager::DepthSensor()->OnUpdateEvent.Count(), 0);
  // Repeated on purpose: switching on a module that is already on must not subscribe again, or one
  // delivered frame would be handled several times.
  for (int i = 0; i < 3; ++i) m->ChangeModulsState(true, true, true, true, true, true);
  EXPECT_EQ(NuitrackManager::DepthSensor()->OnUpdateEvent.Count(), 1);
  EXPECT_EQ(HandlerCount(), 6);
  runtime->queue.push_back(AllKinds(2));
  Frame();
  // The switch-off dropped the frame stamped 1, so a stamp of 2 shows that the new subscription
  // stores frames again.
  EXPECT_EQ(NuitrackManager::DepthFrame()->Timestamp, 2u);
}

TEST_F(Manager, DepthModuleSwitchesTurnTheThreeImageModulesTogether) {
  Android("ok");
  NuitrackManager* m = Running();
  runtime->queue.push_back(AllKinds(1));
  Frame();
  m->DepthModuleClose();
  EXPECT_FALSE(m->depthModuleOn || m->colorModuleOn || m->userTrackerModuleOn);
  EXPECT_EQ(NuitrackManager::DepthFrame(), nullptr);
  EXPECT_EQ(NuitrackManager::ColorFrame(), nullptr);
  EXPECT_EQ(NuitrackManager::UserFrame(), nullptr);
  EXPECT_NE(NuitrackManager::SkeletonData(), nullptr);
  // Depth, colour and user tracker are gone from the six; skeleton, gestures and hands keep their
  // handlers.
  EXPECT_EQ(HandlerCount(), 3);
  EXPECT_EQ(Logged("DepthModuleStart"), 0);
  m->DepthModuleStart();
  EXPECT_TRUE(m->depthModuleOn && m->colorModuleOn && m->userTrackerModuleOn);
  EXPECT_EQ(HandlerCount(), 6);
  EXPECT_EQ(Logged("DepthModuleStart"), 1);
}

// Compares addresses, not contents: the object a listener receives must be the very one that the
// matching accessor returns afterwards.
TEST_F(Manager, EventsCarryTheStoredCopies) {
  Android("ok");
  Running();
  const void* seen[5] = {};
  // `order` counts the raises as they come, so the skeleton event gets 1 and the hands event 2.
  // The hands depend on this order, as the current user is taken from the skeleton data.
  int order = 0, skeletonAt = 0, handsAt = 0;
  NuitrackManager::onDepthUpdate.Subscribe(this,
                                           [&](const nuitrack::DepthFrame& f) { seen[0] = &f; });
  NuitrackManager::onColorUpdate.Subscribe(this,
                                           [&](const nuitrack::ColorFrame& f) { seen[1] = &f; });
  NuitrackManager::onUserTrackerUpdate.Subscribe(
      this, [&](const nuitrack::UserFrame& f) { seen[2] = &f; });
  NuitrackManager::onSkeletonTrackerUpdate.Subscribe(this, [&](const nuitrack::SkeletonData& f) {
    seen[3] = &f;
    skeletonAt = ++order;
    EXPECT_TRUE(NuitrackManager::sensorConnected);  // set before the raise
  });
  NuitrackManager::onHandsTrackerUpdate.Subscribe(this, [&](const nuitrack::HandTrackerData& f) {
    seen[4] = &f;
    handsAt = ++order;
  });
  runtime->queue.push_back(AllKinds(1));
  Frame();
  EXPECT_EQ(seen[0], NuitrackManager::DepthFrame());
  EXPECT_EQ(seen[1], NuitrackManager::ColorFrame());
  EXPECT_EQ(seen[2], NuitrackManager::UserFrame());
  EXPECT_EQ(seen[3], NuitrackManager::SkeletonData());
  EXPECT_EQ(seen[4], NuitrackManager::HandTrackerData());
  EXPECT_LT(skeletonAt, handsAt);
  // These events are static members of the manager class, and the handlers hold references to
  // locals of this test. Left subscribed, they would outlive what they refer to.
  NuitrackManager::onDepthUpdate.Unsubscribe(this);
  NuitrackManager::onColorUpdate.Unsubscribe(this);
  NuitrackManager::onUserTrackerUpdate.Unsubscribe(this);
  NuitrackManager::onSkeletonTrackerUpdate.Unsubscribe(this);
  NuitrackManager::onHandsTrackerUpdate.Unsubscribe(this);
}

TEST_F(Manager, StoredFramesAreTheRuntimesOwnAndOnlyUnsharedOnesAreCopied) {
  Android("ok");
  Running();
  const void* delivered = nullptr;
  // Subscribes to the runtime's module itself, next to the manager's own handler, to learn the
  // address of the frame as the runtime delivers it.
  NuitrackManager::DepthSensor()->OnUpdateEvent.Subscribe(
      this, [&](const nuitrack::DepthFrame& f) { delivered = &f; });
  runtime->queue.push_back(AllKinds(1));
  Frame();
  ASSERT_NE(delivered, nullptr);
  EXPECT_EQ(NuitrackManager::DepthFrame(), delivered);
  // A frame that no shared handle owns is copied.
  nuitrack::ColorFrame local(2, 2);
  local.Timestamp = 9;
  // Raised by hand with an object on the stack. Keeping its address would leave the manager with a
  // dangling pointer once the test returns, so a different address with the same stamp is
  // expected.
  NuitrackManager::ColorSensor()->OnUpdateEvent.Raise(local);
  ASSERT_NE(NuitrackManager::ColorFrame(), nullptr);
  EXPECT_NE(NuitrackManager::ColorFrame(), &local);
  EXPECT_EQ(NuitrackManager::ColorFrame()->Timestamp, 9u);
  NuitrackManager::DepthSensor()->OnUpdateEvent.Unsubscribe(this);
}

// Pictures are asked for only while someone reads them: a subscriber to the depth or colour
// event, or a held request (the user ids need one: a user-frame subscriber may read only the
// floor plane).
TEST_F(Manager, PicturesAreAskedForOnlyWhileSomeoneReadsThem) {
  Android("ok");
  Running();
  using P = NuitrackManager::Picture;
  using Asked = std::array<bool, 3>;  // depth, colour, user
  // Runs a frame before reading the request, so that the result reflects the subscriptions and
  // held requests of this moment and not those of an earlier update.
  auto asked = [&] {
    Frame();
    const nuitrack::FrameRequest& w = runtime->lastWant;
    return Asked{w.depthPicture, w.colorPicture, w.userPicture};
  };
  EXPECT_EQ(asked(), (Asked{false, false, false}));
  NuitrackManager::onUserTrackerUpdate.Subscribe(this, [](const nuitrack::UserFrame&) {});
  NuitrackManager::onDepthUpdate.Subscribe(this, [](const nuitrack::DepthFrame&) {});
  // The user-frame subscriber alone does not turn the user picture on; only the depth subscriber
  // has an effect here.
  EXPECT_EQ(asked(), (Asked{true, false, false}));
  {
    NuitrackManager::PictureRequest color(P::Color);
    NuitrackManager::PictureRequest ids(P::User);
    NuitrackManager::PictureRequest moved = std::move(ids);
    // After the move `ids` holds nothing, so its destructor cannot give the request back a second
    // time. The user picture stays wanted through `moved`.
    EXPECT_FALSE(ids.held());
    EXPECT_TRUE(NuitrackManager::PictureWanted(P::User));
    EXPECT_EQ(asked(), (Asked{true, true, true}));
    moved.Release();
    moved.Release();  // once only
    // `moved` has given up the user picture, while `color` still holds the colour picture until
    // the end of this block.
    EXPECT_EQ(asked(), (Asked{true, true, false}));
  }
  NuitrackManager::onDepthUpdate.Unsubscribe(this);
  NuitrackManager::onUserTrackerUpdate.Unsubscribe(this);
  // The colour request was given back by its destructor at the end of the block and the depth
  // subscriber has left, so nothing asks for a picture any more.
  EXPECT_EQ(asked(), (Asked{false, false, false}));
  EXPECT_TRUE(runtime->lastWant.depth && runtime->lastWant.color && runtime->lastWant.user)
      << "the frames themselves still come";
}

TEST_F(Manager, GesturesAreRaisedOncePerGestureInArrayOrder) {
  Android("ok");
  Running();
  std::vector<int> users;
  NuitrackManager::onNewGesture.Subscribe(
      this, [&](const nuitrack::Gesture& g) { users.push_back(g.UserID); });
  // `none` carries gesture data with an empty array, which is different from a frame without
  // gesture data: the module event can be raised, yet no gesture reaches the listener.
  ScriptedRuntime::Frames none, three;
  none.gestures = nuitrack::GestureData{};
  three.gestures = nuitrack::GestureData{};
  // Deliberately unsorted, so that array order can be told apart from order by user id.
  for (int id : {4, 2, 9})
    three.gestures->Gestures.push_back({id, nuitrack::GestureType::GesturePush});
  runtime->queue.push_back(none);
  Frame();
  EXPECT_TRUE(users.empty());
  runtime->queue.push_back(three);
  Frame();
  EXPECT_EQ(users, (std::vector<int>{4, 2, 9}));
  NuitrackManager::onNewGesture.Unsubscribe(this);
}

TEST_F(Manager, CurrentHandsFollowTheCurrentUser) {
  Android("ok");
  Running();
  GameObject::Create("CurrentUserTracker")->AddComponent<CurrentUserTracker>();
  int published = 0;
  NuitrackManager::onHandsTrackerUpdate.Subscribe(
      this, [&](const nuitrack::HandTrackerData&) { ++published; });
  ScriptedRuntime::Frames handsOnly;
  // Hands without a skeleton: the hand data is stored and published, but there is no current user
  // whose hands could be picked, so currentHands() stays null.
  handsOnly.hands = HandFrame({3, 8});
  runtime->queue.push_back(handsOnly);  // nobody followed yet
  Frame();
  EXPECT_EQ(published, 1);
  EXPECT_NE(NuitrackManager::HandTrackerData(), nullptr);
  EXPECT_EQ(NuitrackManager::currentHands(), nullptr);
  ScriptedRuntime::Frames both;
  both.skeleton = SkeletonFrame({8});
  // User 3 comes first in the hand data but only user 8 has a skeleton, so taking the first entry
  // would give the wrong user.
  both.hands = HandFrame({3, 8});
  runtime->queue.push_back(both);
  Frame();
  ASSERT_NE(NuitrackManager::currentHands(), nullptr);
  EXPECT_EQ(NuitrackManager::currentHands()->UserId, 8);
  EXPECT_EQ(NuitrackManager::currentHands()->RightHand->XReal, 8.f);
  NuitrackManager::onHandsTrackerUpdate.Unsubscribe(this);
}

TEST_F(Manager, SensorConnectedComesWithTheFirstSkeletonFrameAndStays) {
  Android("ok");
  NuitrackManager* m = Running();
  ScriptedRuntime::Frames depthOnly;
  depthOnly.depth = nuitrack::DepthFrame(1, 1);
  runtime->queue.push_back(depthOnly);
  Frame();
  // A depth frame alone does not count as a connected sensor; the flag waits for skeleton data.
  EXPECT_FALSE(NuitrackManager::sensorConnected);
  runtime->queue.push_back(AllKinds(1));
  Frame();
  EXPECT_TRUE(NuitrackManager::sensorConnected);
  m->StopNuitrack();
  Frame(2);
  // Neither the stop nor the frames after it clear the flag, so it tells that skeleton data has
  // come at some time, not that the sensor is running now.
  EXPECT_TRUE(NuitrackManager::sensorConnected);
}

TEST_F(Manager, PauseBeforeTheLoadSetsPauseStateAndResumeStartsNothing) {
  AndroidSettings st;
  st.permissions = {PermissionPolicy::Kind::AlwaysRefused, 0};  // the load never comes
  AndroidStandIn::Configure(st);
  NuitrackManager* m = Make();
  Frame();
  engine->SetPaused(true);
  EXPECT_TRUE(m->pauseState());
  EXPECT_EQ(runtime->Count("Release"), 0);
  engine->SetPaused(false);
  // The resume itself leaves the pause state set; the next frame clears it. Code that reads the
  // state between the two still sees a paused manager.
  EXPECT_TRUE(m->pauseState());
  Frame();  // one frame after the resume
  EXPECT_FALSE(m->pauseState());
  Frame(2);
  // Stronger than counting single calls: through pause, resume and the later frames the runtime
  // was not touched at all.
  EXPECT_TRUE(runtime->calls.empty());
  EXPECT_FALSE(m->nuitrackInitialized);
}

// Here the load has run and failed, and no network sensor is chosen. The pause state follows the
// same course as before a load, but the resume has no usable libraries to start a runtime with.
TEST_F(Manager, PauseWithoutUsableLibrariesStartsNothingOnResume) {
  Android("fail:2");
  NuitrackManager* m = Make();
  Launch();
  engine->SetPaused(true);
  EXPECT_TRUE(m->pauseState());
  engine->SetPaused(false);
  Frame();
  EXPECT_FALSE(m->pauseState());
  Frame(2);
  EXPECT_EQ(runtime->Count("Init"), 0);
  EXPECT_EQ(runtime->Count("Update"), 0);
}

TEST_F(Manager, PauseReleasesTheRuntimeAndResumeRestartsItWithTheSameSwitches) {
  Android("ok");
  // One module is off so that the restart can be seen to keep the switches: 5 handlers afterwards,
  // not 6.
  NuitrackManager* m = Running([](NuitrackManager& mm) { mm.gesturesRecognizerModuleOn = false; });
  runtime->queue.push_back(AllKinds(1));
  Frame();
  ASSERT_NE(NuitrackManager::SkeletonData(), nullptr);
  engine->SetPaused(true);
  EXPECT_TRUE(m->pauseState());
  EXPECT_FALSE(m->nuitrackInitialized);
  EXPECT_EQ(runtime->Count("Release"), 1);
  EXPECT_EQ(Logged("CloseUserGen"), 1);
  // The stored data goes with the runtime, so readers get null during a pause instead of old
  // frames.
  EXPECT_EQ(NuitrackManager::SkeletonData(), nullptr);
  EXPECT_EQ(NuitrackManager::DepthFrame(), nullptr);
  EXPECT_EQ(NuitrackManager::HandTrackerData(), nullptr);
  EXPECT_EQ(NuitrackManager::SkeletonTracker(), nullptr);
  int updates = runtime->Count("Update");
  Frame();  // paused: no pump
  EXPECT_EQ(runtime->Count("Update"), updates);
  engine->SetPaused(false);
  // The runtime is not restarted inside the resume call but in the frame that follows.
  EXPECT_FALSE(m->nuitrackInitialized);
  Frame();
  EXPECT_TRUE(m->nuitrackInitialized);
  EXPECT_FALSE(m->pauseState());
  // One start from the launch and one from the resume.
  EXPECT_EQ(runtime->Count("Init"), 2);
  EXPECT_EQ(HandlerCount(), 5);
  EXPECT_EQ(NuitrackManager::GestureRecognizer()->OnNewGesturesEvent.Count(), 0);
  runtime->queue.push_back(AllKinds(2));
  Frame();
  EXPECT_EQ(NuitrackManager::SkeletonData()->Timestamp, 2u);
}

TEST_F(Manager, WindowFocusAndMinimiseReachTheManagerAsPause) {
  // The runner turns focus loss and minimising into Engine::SetPaused; the manager hears it.
  Android("ok");
  NuitrackManager* m = Running();
  // Goes through the engine, so the application's paused flag and the manager's pause state are
  // both checked for the same call.
  engine->SetPaused(true);
  EXPECT_TRUE(Application::isPaused());
  EXPECT_TRUE(m->pauseState());
  engine->SetPaused(false);
  Frame(2);
  EXPECT_TRUE(m->nuitrackInitialized);
}

TEST_F(Manager, ARuntimeStartErrorIsLoggedAndKept) {
  Android("ok");
  // The load succeeds and the error comes later, from running the runtime, after the modules have
  // been created.
  runtime->failRun = "sensor unplugged";
  NuitrackManager* m = Make();
  Launch();
  EXPECT_FALSE(m->nuitrackInitialized);
  ASSERT_TRUE(m->initException);
  EXPECT_EQ(Logged("sensor unplugged"), 1);
  EXPECT_EQ(Logged("Run OK"), 0);
  EXPECT_NE(NuitrackManager::HandTracker(), nullptr);  // handles made before the error stay
  // The libraries count as loaded, so the pump still calls the runtime every frame.
  Frame(2);
  // Exactly 2, because Launch() returns before the pump has run after the first start.
  EXPECT_EQ(runtime->Count("Update"), 2);
  EXPECT_EQ(runtime->Count("Init"), 1);  // no retry by itself
  runtime->failRun.clear();
  // Called for the restart it performs, although AI was not on before; with the error cleared,
  // this start succeeds.
  m->EnableNuitrackAI(false);  // the next attempt
  EXPECT_TRUE(m->nuitrackInitialized);
}

TEST_F(Manager, AModuleWhoseCreationFailedIsLeftOutOfTheSwitches) {
  Android("ok");
  runtime->failCreate = "no hand tracker";
  // The sixth creation is the hand tracker's, so the five modules before it exist when the start
  // breaks off.
  runtime->failCreateAt = 6;
  NuitrackManager* m = Make();
  Launch();
  EXPECT_FALSE(m->nuitrackInitialized);
  EXPECT_EQ(Logged("no hand tracker"), 1);
  ASSERT_NE(NuitrackManager::SkeletonTracker(), nullptr);
  EXPECT_EQ(NuitrackManager::HandTracker(), nullptr);
  // Switching works even though the start failed. The missing hand tracker has to be passed over,
  // not dereferenced, which leaves 5 handlers.
  m->DepthModuleStart();  // subscribes the five modules that exist
  EXPECT_EQ(HandlerCount(), 5);
}

TEST_F(Manager, AnUpdateErrorIsLoggedAndTheNextFrameTriesAgain) {
  Android("ok");
  Running();
  runtime->failUpdate = "frame lost";
  // The error stays set, so both frames fail and are logged separately; the first failure does not
  // stop the pump.
  Frame(2);
  EXPECT_EQ(Logged("frame lost"), 2);
  runtime->failUpdate.clear();
  runtime->queue.push_back(AllKinds(5));
  Frame();
  EXPECT_EQ(NuitrackManager::SkeletonData()->Timestamp, 5u);
}

TEST_F(Manager, ErrorsOfSubscribersAreNotCaught) {
  Android("ok");
  Running();
  NuitrackManager::onSkeletonTrackerUpdate.Subscribe(
      this, [](const nuitrack::SkeletonData&) { throw std::runtime_error("listener broke"); });
  runtime->queue.push_back(AllKinds(1));
  // Unlike an error of the runtime's update, one thrown by a listener passes through the pump and
  // the engine's frame to the caller, and nothing is logged.
  EXPECT_THROW(Frame(), std::runtime_error);
  // The event is static, so the throwing listener would otherwise stay subscribed when this test
  // is over.
  NuitrackManager::onSkeletonTrackerUpdate.Unsubscribe(this);
  EXPECT_EQ(Logged("listener broke"), 0);
}

TEST_F(Manager, ATeardownErrorSkipsTheRestOfTheTeardown) {
  Android("ok");
  NuitrackManager* m = Running();
  runtime->failRelease = "release failed";
  m->StopNuitrack();
  EXPECT_EQ(Logged("release failed"), 1);
  EXPECT_EQ(Logged("CloseUserGen"), 0);
  // The teardown breaks off at the failed release, before the state is cleared, so the manager
  // still counts as running and a later teardown can try again.
  EXPECT_TRUE(m->nuitrackInitialized);
  // TearDown() destroys the engine and with it the manager, which releases the runtime once more;
  // that release must not fail.
  runtime->failRelease.clear();
}

TEST_F(Manager, DestructionTearsTheRuntimeDown) {
  Android("ok");
  NuitrackManager* m = Running();
  runtime->queue.push_back(AllKinds(1));
  Frame();
  // Destroyed at once, so the effects can be checked here, before the fixture takes the engine
  // down.
  DestroyImmediate(m->gameObject());
  EXPECT_EQ(Logged("CloseUserGen"), 1);
  EXPECT_EQ(runtime->Count("Release"), 1);
  EXPECT_EQ(NuitrackManager::SkeletonData(), nullptr);
  EXPECT_EQ(NuitrackManager::SkeletonTracker(), nullptr);
}

TEST_F(Manager, EnableNuitrackAiRestartsWithTheNewSetting) {
  Android("ok");
  NuitrackManager* m = Running();
  EXPECT_EQ(runtime->GetConfigValue("Skeletonization.Type"), "");
  m->EnableNuitrackAI(true);
  EXPECT_TRUE(m->useNuitrackAi);
  EXPECT_TRUE(m->nuitrackInitialized);
  // The restart releases the running runtime once and starts it a second time, because the AI
  // setting is written to the configuration during a start.
  EXPECT_EQ(runtime->Count("Init"), 2);
  EXPECT_EQ(runtime->Count("Release"), 1);
  EXPECT_EQ(runtime->GetConfigValue("Skeletonization.Type"), "CNN_HPE");
  // Still 6 and not 12: the restart leaves one handler per module.
  EXPECT_EQ(HandlerCount(), 6);
}
}  // namespace
