// --realtime's pacing on a clock of the test's own: each frame waits for its time, and after a
// stall the run catches up by no more than the engine's maximum delta time.
#include "app/realtime_module.h"

#include <gtest/gtest.h>

namespace {
using Clock = RealtimeModule::Clock;

struct FakeWall {
  Clock::time_point now{};
  int waits = 0;  // sleeps that had to wait
  RealtimeModule::Wall Wall() {
    return {[this] { return now; },
            [this](Clock::time_point t) {
              if (t <= now) return;
              ++waits;
              now = t;
            }};
  }
};

TEST(RealtimeModule, AfterAStallTheRunCatchesUpByAtMostTheMaximumDeltaTime) {
  FakeWall wall;
  RealtimeModule module(wall.Wall());
  Engine engine;
  engine.RegisterScene("empty", [] {});
  Options o;
  o.realtime = true;
  module.Setup(engine, o);
  engine.LoadSceneNow("empty");
  auto frame = [&] {
    engine.Frame(1.0 / 60);
    module.AfterFrame(engine);
  };
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(wall.waits, 30) << "in step with the wall clock, every frame waits for its time";

  wall.now += std::chrono::seconds(5);  // the process was stopped for 5 s
  const int before = wall.waits;
  int catchUp = 0;
  while (wall.waits == before && catchUp < 1000) {
    frame();
    ++catchUp;
  }
  // 1/3 s of frames of 1/60 s run at once, not the 300 of the whole stall.
  const double bound = engine.time().maximumDeltaTime * 60;
  EXPECT_NEAR(catchUp, bound + 1, 1.0);

  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(wall.waits, before + 11) << "then every frame waits again";
}

TEST(RealtimeModule, WithoutRealtimeNothingWaits) {
  FakeWall wall;
  RealtimeModule module(wall.Wall());
  Engine engine;
  module.Setup(engine, Options{});
  for (int i = 0; i < 10; ++i) {
    engine.Frame(1.0 / 60);
    module.AfterFrame(engine);
  }
  EXPECT_EQ(wall.waits, 0);
}
}  // namespace
