// The desktop controls: keys become player-script verbs; touches go to Input.
#include "app/window/keyboard_player.h"

#include <gtest/gtest.h>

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
  const Case cases[] = {
      {KeyCode::T, false, "2.5000 tpose 3"},         {KeyCode::Z, false, "2.5000 kick left 0 0.7"},
      {KeyCode::X, true, "2.5000 kick right 0 1"},   {KeyCode::H, false, "2.5000 header"},
      {KeyCode::W, false, "2.5000 step 0.00 -0.25"}, {KeyCode::D, false, "2.5000 step 0.25 0.00"},
      {KeyCode::R, false, "2.5000 stand"},           {KeyCode::Escape, false, "2.5000 quit"}};
  for (const Case& c : cases)
    EXPECT_EQ(Press(c.key, c.shift), std::vector<std::string>{c.line}) << c.line;
  EXPECT_TRUE(keys.Poll(3.0, {800.f, 600.f}).empty()) << "nothing pressed: nothing happens";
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
  InputFeed::AddMouseDelta({0.f, 10000.f});  // the pitch stops at 80 degrees
  EXPECT_EQ(keys.Poll(1.0, {800.f, 600.f}), std::vector<std::string>{"1.0000 look 15.00 80.00"});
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
