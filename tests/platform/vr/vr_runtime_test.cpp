/*
 * Drives the static VrRuntime through a normal loader start, a failed one, a missing display and a
 * stored head pose, checking its flags along the way. The VrSettings given to Configure fix how
 * the loader behaves; a Starter coroutine, advanced by Engine frames, then initialises it and
 * starts the subsystems. The tests share the runtime's state, so each one ends with Reset to keep
 * its settings from the next.
 */
#include "platform/vr/vr_runtime.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace {

class Starter : public Behaviour {
 public:
  bool finished = false;
  // The co_await comes back after a failed load too, so finished shows that the wait ended, not
  // that the display came on.
  Routine Go() {
    co_await VrRuntime::InitializeLoader();
    VrRuntime::StartSubsystems();
    finished = true;
  }
};

// The consent scene's VR start (initialise the loader, wait, start the subsystems), run to its
// end in a scene of its own.
void RunVrStart() {
  Engine engine;
  engine.RegisterScene("s", [] {});
  engine.LoadSceneNow("s");
  auto* st = GameObject::Create("starter")->AddComponent<Starter>();
  st->StartCoroutine(st->Go());
  for (int i = 0; i < 5; ++i) engine.Frame(0.02);
  EXPECT_TRUE(st->finished);
}

TEST(VrRuntime, LoaderInitialisesOverFramesAndTheDisplayStartsAfterIt) {
  VrSettings s;
  s.loaderInitFrames = 3;
  VrRuntime::Configure(s);
  EXPECT_TRUE(VrRuntime::DisplayEnabled());
  VrRuntime::StopSubsystems();
  VrRuntime::DeinitializeLoader();
  EXPECT_FALSE(VrRuntime::DisplayEnabled());
  EXPECT_FALSE(VrRuntime::LoaderInitialized());
  VrRuntime::StartSubsystems();  // without a loader nothing starts
  EXPECT_FALSE(VrRuntime::DisplayEnabled());

  Engine engine;
  engine.RegisterScene("s", [] {});
  engine.LoadSceneNow("s");
  auto* st = GameObject::Create("starter")->AddComponent<Starter>();
  st->StartCoroutine(st->Go());
  int frames = 0;
  // StartCoroutine has already run to the co_await, so the loader is initialising before the first
  // frame. With loaderInitFrames at 3 the third Frame resumes the coroutine and the count stops at
  // 3; the bound of 10 keeps a stuck loader from hanging the test.
  while (!st->finished && frames < 10) {
    EXPECT_TRUE(VrRuntime::LoaderInitializing());
    EXPECT_FALSE(VrRuntime::DisplayEnabled());
    engine.Frame(0.02);
    ++frames;
  }
  EXPECT_EQ(frames, 3);
  EXPECT_TRUE(VrRuntime::LoaderInitialized());
  EXPECT_TRUE(VrRuntime::DisplayEnabled());
  VrRuntime::Reset();
}

TEST(VrRuntime, AFailingLoaderLeavesTheDisplayOff) {
  VrSettings s;
  // With the default, Configure leaves the loader already initialised and there would be no start
  // to fail.
  s.runningAtLaunch = false;
  s.loaderFails = true;
  VrRuntime::Configure(s);
  RunVrStart();
  EXPECT_FALSE(VrRuntime::LoaderInitialized());
  EXPECT_FALSE(VrRuntime::DisplayEnabled());
  VrRuntime::Reset();
}

TEST(VrRuntime, APhoneWithoutTheVrDisplayNeverStartsIt) {
  VrSettings s;
  s.displayAvailable = false;
  VrRuntime::Configure(s);
  EXPECT_TRUE(VrRuntime::LoaderInitialized());
  EXPECT_FALSE(VrRuntime::DisplayEnabled());
  VrRuntime::StartSubsystems();
  EXPECT_FALSE(VrRuntime::DisplayEnabled());
  // The consent's stop and restart: the loader comes back, the display does not.
  VrRuntime::DeinitializeLoader();
  RunVrStart();
  EXPECT_TRUE(VrRuntime::LoaderInitialized());
  EXPECT_FALSE(VrRuntime::DisplayEnabled());
  VrRuntime::Reset();
}

TEST(VrRuntime, HeadPoseIsKept) {
  VrRuntime::SetHeadPose({0.1f, 1.7f, 0.2f}, Quat::Euler(10, 20, 0));
  EXPECT_EQ(VrRuntime::HeadPosition(), Vector3(0.1f, 1.7f, 0.2f));
  EXPECT_LT(Quat::Angle(VrRuntime::HeadRotation(), Quat::Euler(10, 20, 0)), 1e-3f);
  VrRuntime::Reset();
}

}  // namespace
