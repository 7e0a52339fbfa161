// The kick's charge on the view: shown only while a kick key is held, filling with the strength
// the kick would have, full after the charge time.
#include "app/window/kick_charge_bar.h"

#include <gtest/gtest.h>

#include "app/window/keyboard_player.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"

namespace {
TEST(KickChargeBar, FillsWhileAKickKeyIsHeldAndHidesAtTheKick) {
  Input::Reset();
  Engine engine;
  KeyboardPlayer keys;
  KickChargeBar* bar = KickChargeBar::Create(&keys);
  auto frame = [&](double dt) {
    keys.Poll(Time::unscaledTime(), {800.f, 600.f});
    engine.Frame(dt);
  };
  frame(0.1);
  EXPECT_FALSE(bar->shown());
  InputFeed::SetKey(KeyCode::X, true);
  frame(0.1);
  EXPECT_TRUE(bar->shown());
  EXPECT_NEAR(bar->filled(), KeyboardPlayer::kTapStrength, 0.1f);
  frame(0.5);
  const float half = bar->filled();
  EXPECT_GT(half, KeyboardPlayer::kTapStrength + 0.2f);
  EXPECT_LT(half, 0.95f);
  frame(0.25);
  frame(0.25);
  frame(0.25);
  EXPECT_FLOAT_EQ(bar->filled(), 1.f) << "capped at full strength";
  InputFeed::SetKey(KeyCode::X, false);
  frame(0.1);
  EXPECT_FALSE(bar->shown());
  Input::Reset();
}
}  // namespace
