/*
 * Checks the transform datagram at three levels: where each byte lies, how many records a length
 * holds, and which packets and records a viewer takes. The layout tests write through
 * WritePacketNumber and WriteRecord and compare raw bytes, so an error made alike in writer and
 * reader still shows. A datagram is a 4-byte number followed by 41-byte records, ten floats and a
 * flag each. Accepts and Usable are called directly with tables of cases, without a socket or an
 * engine.
 */
#include "mirroring/mirror_wire.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace MirrorWire;

namespace {
// The buffer gets its full size first, because WriteRecord is given only a start pointer and an
// index and has no length to check against.
std::vector<uint8_t> Datagram(int32_t number, const std::vector<Record>& records) {
  std::vector<uint8_t> d(DatagramLength(records.size()));
  WritePacketNumber(d.data(), number);
  for (size_t i = 0; i < records.size(); ++i) WriteRecord(d.data(), i, records[i]);
  return d;
}
}  // namespace

TEST(MirrorWire, TwoObjectsMakeEightySixBytesLittleEndianWithTheSecondRecordAt45) {
  Record a{{1.f, 2.f, 3.f}, Quat::identity, {1.f, 1.f, 1.f}, true};
  Record b{{-0.5f, 0.f, 8.f}, Quat::Euler(0, 90, 0), {2.f, 3.f, 4.f}, false};
  std::vector<uint8_t> d = Datagram(0x01020304, {a, b});
  ASSERT_EQ(d.size(), 86u);
  EXPECT_EQ(RecordOffset(1), 45u);
  EXPECT_EQ((std::vector<uint8_t>(d.begin(), d.begin() + 4)),
            (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01}));
  // 1.0f is 0x3f800000: position x of the first record.
  EXPECT_EQ((std::vector<uint8_t>(d.begin() + 4, d.begin() + 8)),
            (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x3f}));
  // w of the first rotation (identity) sits at 24 within the record.
  EXPECT_EQ(d[4 + 24 + 3], 0x3f);
  // The flag follows ten floats of four bytes, so it sits at 40 within a record: byte 44 for the
  // first and byte 85, the last of the 86, for the second.
  EXPECT_EQ(d[4 + 40], 1);
  EXPECT_EQ(d[45 + 40], 0);
  // -0.5f is 0xbf000000: position x of the second record.
  EXPECT_EQ(d[45 + 3], 0xbf);

  EXPECT_EQ(ReadPacketNumber(d.data(), d.size()), 0x01020304);
  Record back = ReadRecord(d.data(), 1);
  EXPECT_EQ(back.pos, b.pos);
  EXPECT_EQ(back.rot, b.rot);
  EXPECT_EQ(back.scale, b.scale);
  EXPECT_FALSE(back.active);
  d[45 + 40] = 7;  // any non-zero byte is active
  EXPECT_TRUE(ReadRecord(d.data(), 1).active);
}

// The whole datagram against bytes worked out here, one shift at a time: every float of every
// record in wire order, little-endian, with the flag after them.
TEST(MirrorWire, EveryRecordIsWrittenFloatByFloatInWireOrder) {
  // Writing neither checks nor normalises: a quaternion off unit length, a negative zero, a
  // denormal, the largest float and a scale of zero or below must all go out bit for bit. Refusing
  // such values is the job of Usable.
  const Record records[] = {
      {{1.f, -2.5f, 3.25f}, Quaternion(0.5f, 0.1f, -0.2f, 0.3f), {1.f, 2.f, 4.f}, true},
      {{-0.f, 1e-40f, std::numeric_limits<float>::max()}, Quat::identity, {0.f, 0.f, 0.f}, false},
      {{1e6f, -1e6f, 0.001f}, Quat::Euler(10, 20, 30), {-1.f, 0.5f, 7.f}, true}};
  std::vector<uint8_t> expected;
  // Shifting gives the low byte first whatever the machine's own byte order is: 0xfedcba98 becomes
  // 98 ba dc fe.
  auto put = [&](uint32_t u) {
    for (int k = 0; k < 4; ++k) expected.push_back(static_cast<uint8_t>(u >> (8 * k)));
  };
  // The top bit is set, so the number is negative as an int32_t and its sign must survive the
  // writing.
  put(0xfedcba98u);
  for (const Record& r : records) {
    for (float f : {r.pos.x, r.pos.y, r.pos.z, r.rot.x, r.rot.y, r.rot.z, r.rot.w, r.scale.x,
                    r.scale.y, r.scale.z})
      put(std::bit_cast<uint32_t>(f));
    expected.push_back(r.active ? 1 : 0);
  }
  // Filled with 0xee, so that a byte the writers skip differs from the expected one instead of
  // passing as a zero.
  std::vector<uint8_t> d(DatagramLength(std::size(records)), 0xee);
  WritePacketNumber(d.data(), static_cast<int32_t>(0xfedcba98u));
  for (size_t i = 0; i < std::size(records); ++i) WriteRecord(d.data(), i, records[i]);
  EXPECT_EQ(d, expected);
}

TEST(MirrorWire, NinetyNineObjectsFitTheBufferAndAHundredDoNot) {
  // 4 + 99 * 41 is 4063; one more record makes 4104, which is past the buffer.
  EXPECT_EQ(kMaxObjects, 99u);
  EXPECT_EQ(DatagramLength(99), 4063u);
  EXPECT_GT(DatagramLength(100), MAX_BUFFER_SIZE);
}

TEST(MirrorWire, OnlyWholeRecordsAndAWholeHeaderCount) {
  // The lengths stand on both sides of each boundary: 44 is one byte short of a first record and
  // 85 one short of a second. 0 and 3 are shorter than the header, where an unsigned length minus
  // 4 would wrap to a huge count.
  const struct {
    size_t length, records;
  } cases[] = {{0, 0}, {3, 0}, {4, 0}, {44, 0}, {45, 1}, {85, 1}, {86, 2}, {4063, 99}};
  for (auto c : cases) EXPECT_EQ(WholeRecords(c.length), c.records) << c.length;
  uint8_t three[3] = {1, 0, 0};
  EXPECT_FALSE(ReadPacketNumber(three, 3).has_value());
}

TEST(MirrorWire, AcceptanceKeepsTheNewestAndFollowsARestartedPlayer) {
  // At the limits the distance counts modulo 2^32: from kMax to kMin is one step forward and
  // accepted, from kMin to kMax one step back and refused. A plain comparison would decide both
  // the other way.
  const int32_t kMax = std::numeric_limits<int32_t>::max();
  const int32_t kMin = std::numeric_limits<int32_t>::min();
  const struct {
    int32_t last, number;
    bool accepted;
  } cases[] = {
      {0, 1, true},       {10, 12, true},      {12, 11, false},    {12, 12, false},
      {1000, 3, true},    {1000, 900, false},  {1000, 820, false},  // 180 behind: old
      {1000, 819, true},                                            // 181 behind: restarted
      {kMax, kMin, true},                                           // the counter wrapped
      {5, kMin, true},    {kMin, kMax, false},
  };
  for (auto c : cases)
    EXPECT_EQ(Accepts(c.last, c.number), c.accepted) << c.last << " then " << c.number;
}

TEST(MirrorWire, RecordsWithUnusableNumbersAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Most cases come in pairs that enclose a limit without fixing it: a scale of 50 passes and a
  // million does not, 0.001 passes and a millionth does not. The huge quaternion has finite parts,
  // but their squares overflow a float.
  const struct {
    const char* what;
    std::function<void(Record&)> change;
    bool usable;
  } cases[] = {
      {"a real state", [](Record&) {}, true},
      {"position NaN", [&](Record& r) { r.pos.y = nan; }, false},
      {"scale infinite", [&](Record& r) { r.scale.z = -inf; }, false},
      {"rotation NaN", [&](Record& r) { r.rot.w = nan; }, false},
      {"zero quaternion", [](Record& r) { r.rot = Quaternion(0, 0, 0, 0); }, false},
      {"quaternion twice unit length", [](Record& r) { r.rot = r.rot * 2.f; }, false},
      {"huge quaternion", [](Record& r) { r.rot = Quaternion(3e38f, 3e38f, 0, 0); }, false},
      {"quaternion slightly off unit", [](Record& r) { r.rot = r.rot * 1.05f; }, true},
      {"zero scale", [](Record& r) { r.scale = Vec3::zero; }, false},
      {"negative scale", [](Record& r) { r.scale.y = -1.f; }, false},
      {"scale of a million", [](Record& r) { r.scale.x = 1e6f; }, false},
      {"scale of a millionth", [](Record& r) { r.scale.z = 1e-6f; }, false},
      {"scale at the largest the scenes use", [](Record& r) { r.scale.x = 50.f; }, true},
      {"position a kilometre off", [](Record& r) { r.pos.y = 1000.f; }, false},
      {"position of a million metres", [](Record& r) { r.pos.x = 1e6f; }, false},
      {"position far off but finite", [](Record& r) { r.pos.x = 3e38f; }, false},
      {"scale far off but finite", [](Record& r) { r.scale.y = -2e6f; }, false},
      {"scale vanishing but not zero", [](Record& r) { r.scale.x = 1e-30f; }, false},
      {"scale small", [](Record& r) { r.scale.x = 0.001f; }, true},
      {"position at the far end of the stands", [](Record& r) { r.pos.z = -150.f; }, true},
  };
  for (const auto& c : cases) {
    // A fresh usable record for each case, so the one change alone decides the result.
    Record r{{1, 2, 3}, Quat::Euler(10, 20, 30), {1, 1, 1}, true};
    c.change(r);
    EXPECT_EQ(Usable(r), c.usable) << c.what;
  }
}
