// The desktop controls: keys become player-script verbs; touches go to Input.
#include "app/window/keyboard_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/input/input.h"

namespace {
class KeyboardPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
  std::vector<std::string> Press(KeyCode k, bool shift = false) {
    if (shift) InputFeed::SetKey(KeyCode::LeftShift, true);
    InputFeed::SetKey(k, true);
    auto lines = keys.Poll(2.5, {800.f, 600.f});
    engine.Frame(0.02);
    InputFeed::SetKey(k, false);
    InputFeed::SetKey(KeyCode::LeftShift, false);
    return lines;
  }
  Engine engine;
  KeyboardPlayer keys;
};

TEST_F(KeyboardPlayerTest, KeysBecomeScriptVerbs) {
  struct Case {
    KeyCode key;
    bool shift;
    const char* line;
  };
  // The player faces the sensor: his left (A) is the sensor picture's right, +x.
  const Case cases[] = {{KeyCode::T, false, "2.5000 tpose 3"},
                        {KeyCode::H, false, "2.5000 header"},
                        {KeyCode::W, false, "2.5000 step 0.00 -0.25"},
                        {KeyCode::S, false, "2.5000 step 0.00 0.25"},
                        {KeyCode::A, false, "2.5000 step 0.25 0.00"},
                        {KeyCode::D, false, "2.5000 step -0.25 0.00"},
                        {KeyCode::F, false, "2.5000 touch left HeadButton"},
                        {KeyCode::G, false, "2.5000 touch right KickButton"},
                        {KeyCode::R, false, "2.5000 stand"},
                        {KeyCode::Escape, false, "2.5000 quit"}};
  for (const Case& c : cases)
    EXPECT_EQ(Press(c.key, c.shift), std::vector<std::string>{c.line}) << c.line;
  EXPECT_TRUE(keys.Poll(3.0, {800.f, 600.f}).empty()) << "nothing pressed: nothing happens";
}

// A kick key charges while held and kicks when released: the longer held, the stronger, up to
// full strength; Shift at the release kicks at full strength at once.
TEST_F(KeyboardPlayerTest, KickKeysChargeWhileHeldAndKickOnRelease) {
  struct Case {
    KeyCode key;
    double held;
    bool shift;
    const char* line;
  };
  const Case cases[] = {{KeyCode::Z, 0.0, false, "kick left 0 0.25"},
                        {KeyCode::X, 0.6, false, "kick right 0 0.70"},
                        {KeyCode::Z, 0.8, false, "kick left 0 0.85"},
                        {KeyCode::X, 3.0, false, "kick right 0 1.00"},
                        {KeyCode::Z, 0.1, true, "kick left 0 1.00"}};
  double t = 10;
  for (const Case& c : cases) {
    InputFeed::SetKey(c.key, true);
    EXPECT_TRUE(keys.Poll(t, {800.f, 600.f}).empty()) << "nothing while it charges: " << c.line;
    engine.Frame(0.02);
    if (c.shift) InputFeed::SetKey(KeyCode::LeftShift, true);
    InputFeed::SetKey(c.key, false);
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%.4f ", t + c.held);
    EXPECT_EQ(keys.Poll(t + c.held, {800.f, 600.f}),
              std::vector<std::string>{stamp + std::string(c.line)});
    engine.Frame(0.02);
    InputFeed::SetKey(KeyCode::LeftShift, false);
    t += 5;
  }
  // Both legs charge on their own; a release without its press (focus came back) kicks nothing.
  InputFeed::SetKey(KeyCode::Z, true);
  keys.Poll(40.0, {800.f, 600.f});
  engine.Frame(0.02);
  InputFeed::SetKey(KeyCode::X, true);
  keys.Poll(40.4, {800.f, 600.f});
  engine.Frame(0.02);
  InputFeed::SetKey(KeyCode::Z, false);
  EXPECT_EQ(keys.Poll(41.0, {800.f, 600.f}), std::vector<std::string>{"41.0000 kick left 0 1.00"});
  engine.Frame(0.02);
  InputFeed::SetKey(KeyCode::X, false);
  EXPECT_EQ(keys.Poll(41.0, {800.f, 600.f}), std::vector<std::string>{"41.0000 kick right 0 0.70"});
  engine.Frame(0.02);
  KeyboardPlayer fresh;
  InputFeed::SetKey(KeyCode::X, true);
  engine.Frame(0.02);
  InputFeed::SetKey(KeyCode::X, false);
  EXPECT_TRUE(fresh.Poll(42.0, {800.f, 600.f}).empty());
}

// The new-ball key uses the ball button the scene has: the kick button with the right hand, or
// head-only the gaze's drop button, looked at for longer than the dwell.
TEST_F(KeyboardPlayerTest, NewBallKeyUsesTheBallButtonThere) {
  struct Case {
    std::vector<std::string> there;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {{"KickButton", "HeadButton", "leftDrop"}, {"2.5000 touch right KickButton"}},
      {{"leftDrop", "rightDrop"}, {"2.5000 look-at leftDrop 2.00"}},
      {{"BackButton"}, {}}};
  for (const Case& c : cases) {
    KeyboardPlayer::Present present = [&](const std::string& name) {
      return std::find(c.there.begin(), c.there.end(), name) != c.there.end();
    };
    InputFeed::SetKey(KeyCode::N, true);
    EXPECT_EQ(keys.Poll(2.5, {800.f, 600.f}, present), c.lines) << c.there.front();
    engine.Frame(0.02);
    InputFeed::SetKey(KeyCode::N, false);
  }
}

TEST_F(KeyboardPlayerTest, LeaveAndEnterAlternate) {
  EXPECT_EQ(Press(KeyCode::L), std::vector<std::string>{"2.5000 leave"});
  EXPECT_EQ(Press(KeyCode::L), std::vector<std::string>{"2.5000 enter"});
  EXPECT_EQ(Press(KeyCode::L), std::vector<std::string>{"2.5000 leave"});
}

TEST_F(KeyboardPlayerTest, MouseTurnsTheHeadOnlyWhileTheRightButtonIsHeld) {
  InputFeed::AddMouseDelta({100.f, 0.f});
  EXPECT_TRUE(keys.Poll(1.0, {800.f, 600.f}).empty());
  engine.Frame(0.02);
  InputFeed::SetMouseButton(1, true);
  InputFeed::AddMouseDelta({100.f, 20.f});
  EXPECT_EQ(keys.Poll(1.0, {800.f, 600.f}), std::vector<std::string>{"1.0000 look 15.00 3.00"});
  engine.Frame(0.02);
  InputFeed::AddMouseDelta({0.f, 10000.f});  // the pitch stops where the head does
  EXPECT_EQ(keys.Poll(1.0, {800.f, 600.f}), std::vector<std::string>{"1.0000 look 15.00 70.00"});
  engine.Frame(0.02);
  InputFeed::AddMouseDelta({10000.f, -100.f});  // the yaw too; back down at once
  EXPECT_EQ(keys.Poll(1.0, {800.f, 600.f}), std::vector<std::string>{"1.0000 look 90.00 55.00"});
  engine.Frame(0.02);
  InputFeed::AddMouseDelta({-20.f, 0.f});
  EXPECT_EQ(keys.Poll(1.0, {800.f, 600.f}), std::vector<std::string>{"1.0000 look 87.00 55.00"});
}

// While the window holds the pointer, every movement turns the head, no button needed.
TEST_F(KeyboardPlayerTest, HeldPointerTurnsTheHeadWithoutAButton) {
  InputFeed::SetPointerHeld(true);
  InputFeed::AddMouseDelta({-200.f, 0.f});
  EXPECT_EQ(keys.Poll(1.0, {800.f, 600.f}), std::vector<std::string>{"1.0000 look -30.00 0.00"});
  engine.Frame(0.02);
  InputFeed::SetPointerHeld(false);
  InputFeed::AddMouseDelta({200.f, 0.f});
  EXPECT_TRUE(keys.Poll(1.0, {800.f, 600.f}).empty()) << "let go: the mouse moves the pointer";
  EXPECT_FLOAT_EQ(keys.yaw(), -30.f);
}

TEST_F(KeyboardPlayerTest, TwoFingerTouchWhileHeldAndSpaceTapsTheMiddle) {
  InputFeed::SetKey(KeyCode::Alpha2, true);
  keys.Poll(0.0, {800.f, 600.f});
  EXPECT_EQ(Input::touchCount(), 2);
  engine.Frame(0.02);
  InputFeed::SetKey(KeyCode::Alpha2, false);
  keys.Poll(0.0, {800.f, 600.f});
  EXPECT_EQ(Input::touchCount(), 0);
  engine.Frame(0.02);
  // Both mouse buttons held together touch with two fingers; one of them alone does not.
  InputFeed::SetMouseButton(1, true);
  keys.Poll(0.0, {800.f, 600.f});
  EXPECT_EQ(Input::touchCount(), 0);
  InputFeed::SetMouseButton(0, true);
  keys.Poll(0.0, {800.f, 600.f});
  EXPECT_EQ(Input::touchCount(), 2);
  InputFeed::SetMouseButton(0, false);
  InputFeed::SetMouseButton(1, false);
  keys.Poll(0.0, {800.f, 600.f});
  EXPECT_EQ(Input::touchCount(), 0);
  engine.Frame(0.02);
  InputFeed::SetKey(KeyCode::Space, true);
  keys.Poll(0.0, {800.f, 600.f});
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector2(400.f, 300.f));
}
}  // namespace
