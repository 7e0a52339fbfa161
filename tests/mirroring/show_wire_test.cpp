// The show datagram's header and sections: what a writer puts is what a reader gets, a reader
// of a cut datagram stops at its end, and a viewer reading transforms alone drops it.
#include "mirroring/show_wire.h"

#include <gtest/gtest.h>

#include <vector>

#include "mirroring/mirror_wire.h"

namespace {
std::vector<uint8_t> Sample(size_t& length) {
  std::vector<uint8_t> d(256);
  ShowWire::Writer w(d.data(), d.size());
  EXPECT_TRUE(w.Header(41, 0xCAFEF00D, "freeScene"));
  EXPECT_TRUE(w.Begin(ShowWire::Section::kTexts));
  w.U16(1);
  w.U16(3);
  w.U16(8);
  w.Bytes("SCORE: 2", 8);
  w.End();
  EXPECT_TRUE(w.Begin(ShowWire::Section::kSounds));
  w.F32(0.5f);
  w.End();
  length = w.length();
  return d;
}
}  // namespace

TEST(ShowWire, TheHeaderAndSectionsReadBackAsWritten) {
  size_t length = 0;
  const std::vector<uint8_t> d = Sample(length);
  EXPECT_EQ(length, ShowWire::kHeaderSize + 9 + 3 + 14 + 3 + 4);
  ASSERT_TRUE(ShowWire::IsShow(d.data(), length));
  ShowWire::Reader r(d.data(), length);
  int32_t number = 0;
  uint32_t signature = 0;
  std::string_view scene;
  ASSERT_TRUE(r.Header(number, signature, scene));
  EXPECT_EQ(number, 41);
  EXPECT_EQ(signature, 0xCAFEF00Du);
  EXPECT_EQ(scene, "freeScene");
  uint8_t kind = 0;
  ShowWire::Reader payload;
  ASSERT_TRUE(r.Next(kind, payload));
  EXPECT_EQ(kind, static_cast<uint8_t>(ShowWire::Section::kTexts));
  uint16_t count = 0, index = 0, n = 0;
  ASSERT_TRUE(payload.U16(count) && payload.U16(index) && payload.U16(n));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload.Bytes(n)), n), "SCORE: 2");
  ASSERT_TRUE(r.Next(kind, payload));
  float f = 0;
  ASSERT_TRUE(payload.F32(f));
  EXPECT_EQ(f, 0.5f);
  EXPECT_FALSE(r.Next(kind, payload));
  // Read as a transform datagram it repeats the number sent just before (dropped), and its
  // first record's position is a NaN (no record a player sends).
  EXPECT_FALSE(MirrorWire::Accepts(41, 41));
  EXPECT_TRUE(std::isnan(MirrorWire::ReadRecord(d.data(), 0).pos.x));
}

TEST(ShowWire, ACutDatagramIsReadOnlyAsFarAsItGoes) {
  size_t length = 0;
  const std::vector<uint8_t> d = Sample(length);
  for (size_t cut = 0; cut < length; ++cut) {
    SCOPED_TRACE(cut);
    std::vector<uint8_t> part(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(cut));
    ShowWire::Reader r(part.data(), part.size());
    int32_t number = 0;
    uint32_t signature = 0;
    std::string_view scene;
    const bool header = r.Header(number, signature, scene);
    EXPECT_EQ(header, cut >= ShowWire::kHeaderSize + 9);
    uint8_t kind = 0;
    ShowWire::Reader payload;
    int sections = 0;
    while (header && r.Next(kind, payload)) ++sections;
    EXPECT_EQ(sections, cut >= length ? 2 : (cut >= length - 7 ? 1 : 0));
  }
}

TEST(ShowWire, AWriterNeverWritesPastItsBuffer) {
  std::vector<uint8_t> d(20, 0xEE);
  ShowWire::Writer w(d.data(), 16);
  EXPECT_FALSE(w.Header(1, 0, std::string(3, 'x')));  // 14 + 3 > 16
  EXPECT_TRUE(w.Header(1, 0, "xy"));
  EXPECT_FALSE(w.Begin(ShowWire::Section::kFlags));
  EXPECT_FALSE(w.U8(1));
  EXPECT_EQ(w.length(), 16u);
  for (size_t i = 16; i < d.size(); ++i) EXPECT_EQ(d[i], 0xEE);
}
