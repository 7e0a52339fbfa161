// Which player a viewer follows, datagram by datagram on a clock of the test's own.
#include "mirroring/sender_lock.h"

#include <gtest/gtest.h>

#include <optional>

namespace {
using Clock = SenderLock::Clock;
using std::chrono::milliseconds;

const UdpSource kPlayer{0x7F000001, 40000};  // 127.0.0.1:40000
const UdpSource kOther{0x7F000001, 40001};
const UdpSource kThird{0x7F000002, 40000};
}  // namespace

TEST(SenderLock, FollowsTheFirstSenderAndRefusesOthersUntilItHasBeenSilentForThreeSeconds) {
  SenderLock lock;
  const Clock::time_point t0 = Clock::now();
  const struct {
    int ms;
    UdpSource from;
    bool admitted;
    std::optional<UdpSource> followed, silent, refused;
  } steps[] = {
      {0, kPlayer, true, kPlayer, {}, {}},
      {10, kOther, false, {}, {}, kOther},        // one warning for it
      {20, kOther, false, {}, {}, {}},            // and no second
      {30, kThird, false, {}, {}, kThird},        // another address: its own warning
      {2900, kPlayer, true, {}, {}, {}},          // the player goes on
      {5800, kOther, false, {}, {}, {}},          // 2.9 s after the player's last: still his
      {5950, kOther, true, kOther, kPlayer, {}},  // 3.05 s of silence: the other is followed
      {5960, kPlayer, false, {}, {}, kPlayer},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.ms);
    EXPECT_EQ(lock.Admit(s.from, t0 + milliseconds(s.ms)), s.admitted);
    const SenderLock::News n = lock.TakeNews();
    EXPECT_EQ(n.followed, s.followed);
    EXPECT_EQ(n.silent, s.silent);
    EXPECT_EQ(n.refusedCount, s.refused ? 1u : 0u);
    if (s.refused) {
      EXPECT_EQ(n.refused[0], *s.refused);
    }
  }
  EXPECT_EQ(lock.following(), kOther);
}

TEST(SenderLock, APinnedSenderIsTheOnlyOneEvenAfterSilence) {
  SenderLock lock(kOther);
  const Clock::time_point t0 = Clock::now();
  EXPECT_FALSE(lock.Admit(kPlayer, t0));
  EXPECT_EQ(lock.TakeNews().refused[0], kPlayer);
  EXPECT_TRUE(lock.Admit(kOther, t0 + milliseconds(10)));
  EXPECT_EQ(lock.TakeNews().followed, kOther);
  EXPECT_FALSE(lock.Admit(kPlayer, t0 + std::chrono::seconds(60)));
  // Carried on from the scene before: the pin still holds.
  lock.Continue(kPlayer, t0);
  EXPECT_EQ(lock.following(), kOther);
}

TEST(SenderLock, ThePlayerOfTheSceneBeforeIsFollowedOn) {
  SenderLock lock;
  const Clock::time_point t0 = Clock::now();
  lock.Continue(kPlayer, t0);
  EXPECT_FALSE(lock.Admit(kOther, t0 + milliseconds(500)));
  EXPECT_TRUE(lock.Admit(kPlayer, t0 + milliseconds(600)));
  EXPECT_FALSE(lock.TakeNews().followed);  // no news: the same player
}

TEST(UdpSource, ReadsAsItsAddressAndPort) {
  EXPECT_EQ(kPlayer.ToString(), "127.0.0.1:40000");
  EXPECT_EQ(UdpSource::Of({"127.0.0.2", 40000}), kThird);
  EXPECT_FALSE(UdpSource::Of({"localhost", 1}));
}
