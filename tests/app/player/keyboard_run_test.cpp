// --player keyboard: keys reach the virtual player through the player module.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/player/player_module.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/sensor/nuitrack.h"

namespace {
TEST(KeyboardRun, KeysMoveTheVirtualPlayer) {
  // Key states are static and outlive a test, so they are cleared at both ends.
  Input::Reset();
  Engine engine;
  PlayerModule module;
  Options o;
  o.player = "keyboard";
  o.headless = true;
  module.Setup(engine, o);
  // The module goes first so that a key set since the last frame reaches the player before the
  // engine advances.
  auto frame = [&] {
    module.BeforeFrame(engine);
    engine.Frame(1.0 / 60);
  };
  frame();
  const float handAtRest = module.player().PoseAt(module.Now()).handTarget[0].y;
  InputFeed::SetKey(KeyCode::T, true);
  frame();
  InputFeed::SetKey(KeyCode::T, false);
  // The key was down for one frame only. Sixty frames are one second, time for the arm to rise
  // without the key being held.
  for (int i = 0; i < 60; ++i) frame();
  const float handInTPose = module.player().PoseAt(module.Now()).handTarget[0].y;
  EXPECT_GT(handInTPose - handAtRest, 0.4f);  // the arm is up sideways
  EXPECT_FALSE(module.WantsQuit());
  InputFeed::SetKey(KeyCode::Escape, true);
  frame();
  EXPECT_TRUE(module.WantsQuit());
  module.Shutdown(engine);
  // The runtime pointer is static too and must not be left set for the next test.
  nuitrack::Nuitrack::SetRuntime(nullptr);
  Input::Reset();
}

// U pulls the sensor's cable and plugs it in again; O hides the player for 2 s; V brings a
// second person in (and sends him out).
TEST(KeyboardRun, KeysPullTheCableHideThePlayerAndBringAVisitor) {
  Input::Reset();
  Engine engine;
  PlayerModule module;
  Options o;
  o.player = "keyboard";
  o.headless = true;
  module.Setup(engine, o);
  // One frame with the key down and one with it up, so that a second press of the same key, as
  // with U below, is a new press.
  auto press = [&](KeyCode k) {
    InputFeed::SetKey(k, true);
    module.BeforeFrame(engine);
    engine.Frame(1.0 / 60);
    InputFeed::SetKey(k, false);
    module.BeforeFrame(engine);
    engine.Frame(1.0 / 60);
  };
  auto users = [&] {
    std::vector<nuitrack::SimUser> out;
    module.player().UsersAt(module.Now(), out);
    return out;
  };
  press(KeyCode::U);
  EXPECT_FALSE(module.player().PluggedAt(module.Now()));
  press(KeyCode::U);
  EXPECT_TRUE(module.player().PluggedAt(module.Now()));
  press(KeyCode::O);
  EXPECT_TRUE(users().at(0).occluded);
  // 130 frames at 60 per second are about 2.17 s, just past the 2 s of hiding. Engine time alone
  // ends it: the module is not called here.
  for (int i = 0; i < 130; ++i) engine.Frame(1.0 / 60);
  EXPECT_FALSE(users().at(0).occluded);
  press(KeyCode::V);
  nuitrack::Nuitrack::Init();
  auto skeleton = nuitrack::SkeletonTracker::Create();
  nuitrack::Nuitrack::Run();
  // Keeps the highest count seen, since the visitor need not be there in every frame. Its address
  // also serves as the subscriber's tag.
  int most = 0;
  skeleton->OnSkeletonUpdateEvent.Subscribe(
      &most, [&](const nuitrack::SkeletonData& d) { most = std::max(most, d.NumUsers()); });
  for (int i = 0; i < 200; ++i) {
    module.BeforeFrame(engine);
    engine.Frame(1.0 / 60);
    // Pumped after the engine's frame, so the skeleton callbacks run within this loop.
    nuitrack::Nuitrack::Update();
  }
  EXPECT_EQ(most, 2);
  module.Shutdown(engine);
  nuitrack::Nuitrack::Release();
  nuitrack::Nuitrack::SetRuntime(nullptr);
  Input::Reset();
}

}  // namespace
