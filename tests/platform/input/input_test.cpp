// Input edges belong to the frame they were fed in.
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace {
// Input is fed and read through static calls, so its state would leak between tests; it is reset
// both before and after each one. The engine is there for its Frame, which ends the frame that the
// edges belong to.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
  Engine engine;
};

TEST_F(InputTest, KeyDownAndUpAreTrueForOneFrame) {
  InputFeed::SetKey(KeyCode::T, true);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::T));
  EXPECT_TRUE(Input::GetKey(KeyCode::T));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::K));
  engine.Frame(0.02);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::T));
  EXPECT_TRUE(Input::GetKey(KeyCode::T));
  InputFeed::SetKey(KeyCode::T, true);  // still held: no new edge
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::T));
  InputFeed::SetKey(KeyCode::T, false);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::T));
  EXPECT_FALSE(Input::GetKey(KeyCode::T));
  engine.Frame(0.02);
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::T));
}

TEST_F(InputTest, PointerPressTapAndTouchCount) {
  EXPECT_EQ(Input::touchCount(), 0);
  InputFeed::SetTouchCount(2);
  EXPECT_EQ(Input::touchCount(), 2);
  // A negative count is taken as zero touches.
  InputFeed::SetTouchCount(-1);
  EXPECT_EQ(Input::touchCount(), 0);

  // A tap is a press and a release within one frame: both edges are seen, yet the button does not
  // count as held.
  InputFeed::Tap({30.f, 40.f});
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), Vector2(30.f, 40.f));
  engine.Frame(0.02);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));

  InputFeed::SetMouseButton(1, true);
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  // Button 1 goes down in the frame after the tap, so button 0 must show neither the old edge nor
  // the new one.
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButton(7)) << "unknown buttons are never down";
}

TEST_F(InputTest, MouseDeltaSumsWithinAFrameAndClearsAfter) {
  InputFeed::AddMouseDelta({3.f, 1.f});
  InputFeed::AddMouseDelta({2.f, -4.f});
  // x is 3 + 2 and y is 1 - 4: movements add up, and the last one does not replace the others.
  EXPECT_EQ(Input::mouseDelta(), Vector2(5.f, -3.f));
  engine.Frame(0.02);
  EXPECT_EQ(Input::mouseDelta(), Vector2(0.f, 0.f));
}
}  // namespace
