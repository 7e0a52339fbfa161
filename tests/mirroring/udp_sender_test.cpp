// The sender's socket is connected to its destination. A datagram that finds nobody on its
// port makes the system refuse the next send, which is no fault of the sender's; a listener
// that starts later gets every datagram that went out from then on.
#include <vector>

#include "tests/mirroring/mirror_fixture.h"

namespace {
std::vector<uint8_t> Numbered(int32_t number, size_t length = 45) {
  std::vector<uint8_t> d(length, 0);
  MirrorWire::WritePacketNumber(d.data(), number);
  return d;
}
}  // namespace

TEST(UdpSender, NobodyListeningRefusesOnlyTheSendAfterAnUnheardOneAndALaterListenerGetsTheRest) {
  const uint16_t port = FreePort();
  UdpSender sender({"127.0.0.1", port});
  int refused = 0;
  bool lastRefused = true;  // the first send goes out
  for (int32_t n = 1; n <= 20; ++n) {
    const std::vector<uint8_t> d = Numbered(n);
    const bool sent = sender.Send(d.data(), d.size());
    EXPECT_TRUE(sent || !lastRefused) << "two refusals in a row at " << n;
    EXPECT_EQ(sender.unheard(), !sent) << sender.lastError();
    refused += sent ? 0 : 1;
    lastRefused = !sent;
  }
  EXPECT_GT(refused, 0);  // the system did tell that nobody listens
  EXPECT_TRUE(sender.lastError().empty()) << sender.lastError();

  DatagramSink sink(port);
  std::vector<int32_t> wentOut;
  for (int32_t n = 100; n < 120; ++n) {
    const std::vector<uint8_t> d = Numbered(n);
    if (sender.Send(d.data(), d.size()))
      wentOut.push_back(n);
    else
      EXPECT_EQ(n, 100) << "only the answer to the last unheard datagram may be refused";
  }
  ASSERT_GE(wentOut.size(), 19u);
  const auto got = sink.WaitFor(wentOut.size());
  ASSERT_EQ(got.size(), wentOut.size());
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(MirrorWire::ReadPacketNumber(got[i].data(), got[i].size()), wentOut[i]);
}

TEST(UdpSender, ARealErrorIsNotTakenForAnUnheardDatagram) {
  DatagramSink sink;
  UdpSender sender({"127.0.0.1", sink.port()});
  const std::vector<uint8_t> tooLong = Numbered(1, 70000);  // over what one datagram carries
  EXPECT_FALSE(sender.Send(tooLong.data(), tooLong.size()));
  EXPECT_FALSE(sender.unheard());
  EXPECT_FALSE(sender.lastError().empty());
  const std::vector<uint8_t> d = Numbered(2);
  EXPECT_TRUE(sender.Send(d.data(), d.size()));
  EXPECT_FALSE(sender.unheard());
  const auto got = sink.WaitFor(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(MirrorWire::ReadPacketNumber(got[0].data(), got[0].size()), 2);
}
