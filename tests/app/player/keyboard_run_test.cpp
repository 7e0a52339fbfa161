// --player keyboard: keys reach the virtual player through the player module.
#include <gtest/gtest.h>

#include "app/player/player_module.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/sensor/nuitrack.h"

namespace {
TEST(KeyboardRun, KeysMoveTheVirtualPlayer) {
  Input::Reset();
  Engine engine;
  PlayerModule module;
  Options o;
  o.player = "keyboard";
  o.headless = true;
  module.Setup(engine, o);
  auto frame = [&] {
    module.BeforeFrame(engine);
    engine.Frame(1.0 / 60);
  };
  frame();
  const float handAtRest = module.player().PoseAt(module.Now()).handTarget[0].y;
  InputFeed::SetKey(KeyCode::T, true);
  frame();
  InputFeed::SetKey(KeyCode::T, false);
  for (int i = 0; i < 60; ++i) frame();
  const float handInTPose = module.player().PoseAt(module.Now()).handTarget[0].y;
  EXPECT_GT(handInTPose - handAtRest, 0.4f);  // the arm is up sideways
  EXPECT_FALSE(module.WantsQuit());
  InputFeed::SetKey(KeyCode::Escape, true);
  frame();
  EXPECT_TRUE(module.WantsQuit());
  module.Shutdown(engine);
  nuitrack::Nuitrack::SetRuntime(nullptr);
  Input::Reset();
}
}  // namespace
