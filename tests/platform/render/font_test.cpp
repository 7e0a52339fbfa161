// The game's font: the atlas holds Latin and Cyrillic, texts are laid out in it from UTF-8,
// drawn antialiased, and a missing font file says what to install.
#include "platform/render/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "bench/alloc_count.h"
#include "platform/render/text_layout.h"

namespace {
// The largest coverage inside a glyph's part of the atlas.
float Ink(const Font& font, const Font::Glyph& g) {
  // The 64 samples sit at the centres of an 8 by 8 grid of cells, the first at 1/16 of the glyph's
  // width, so none reads the border shared with a neighbour. Starting from 0 makes a blank glyph
  // report 0.
  float most = 0;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j)
      most = std::max(most, font.Coverage(g.uv.x + g.uv.width * (i + 0.5f) / 8,
                                          g.uv.y + g.uv.height * (j + 0.5f) / 8));
  return most;
}

TEST(Font, LatinAndCyrillicHaveTheirOwnGlyphs) {
  const Font& font = Font::Default();
  for (char32_t c : {U'A', U'z', U'7', U'é', U'Д', U'ж', U'Ё', U'ё', U'№', U'→'}) {
    ASSERT_TRUE(font.Has(c)) << static_cast<int>(c);
    const Font::Glyph& g = font.GlyphOf(c);
    EXPECT_GT(g.advance, 0.2f) << static_cast<int>(c);
    EXPECT_GT(Ink(font, g), 0.9f) << "a glyph with ink " << static_cast<int>(c);
    // A character the font lacks gets the '?' glyph, so a different place in the atlas shows that
    // c did not fall back to it.
    EXPECT_NE(g.uv.x, font.GlyphOf(U'?').uv.x) << static_cast<int>(c);
  }
  EXPECT_FALSE(font.Has(U'中'));
  EXPECT_EQ(font.GlyphOf(U'中').uv.x, font.GlyphOf(U'?').uv.x) << "shown as '?'";
  // Capitals stand on the baseline and fit under the line's top.
  const Font::Glyph& h = font.GlyphOf(U'Ш');
  // Box heights are measured upwards from the baseline, so a capital's box starts near 0 and its
  // top is compared with the ascent.
  EXPECT_NEAR(h.box.y, 0.f, 0.03f);
  EXPECT_LT(h.box.y + h.box.height, font.ascent());
  EXPECT_GT(h.box.height, 0.5f);
}

TEST(Font, AMissingFileNamesItAndThePackage) {
  try {
    Font font("/nonexistent/vrf/NoSuchFont.ttf");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("/nonexistent/vrf/NoSuchFont.ttf"), std::string::npos) << what;
    EXPECT_NE(what.find("fonts-dejavu-core"), std::string::npos) << what;
  }
  EXPECT_THROW(Font("assets/localization/en.json"), std::runtime_error) << "not a font";
}

TEST(TextLayout, Utf8IsReadCharacterByCharacter) {
  struct Case {
    const char* bytes;
    std::u32string characters;
  };
  // "a\xFF" and "b" are separate literals because a hex escape swallows the hex digits after it,
  // and b is one. The overlong C0 AF counts as two bad bytes, while the broken three-byte forms
  // give one replacement for the whole sequence.
  const Case cases[] = {
      {"Go", U"Go"},
      {"\xD0\x93\xD0\x9E\xD0\x9B!", U"ГОЛ!"},
      {"\xE2\x86\x92", U"→"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"a\xFF"
       "b",
       U"a\uFFFDb"},                  // not a lead byte
      {"\xD0", U"\uFFFD"},            // cut short
      {"\xC0\xAF", U"\uFFFD\uFFFD"},  // overlong
      {"\xE0\x80\xAF", U"\uFFFD"},    // overlong
      {"\xED\xA0\x80", U"\uFFFD"},    // a surrogate
  };
  for (const Case& c : cases) {
    std::u32string read;
    const std::string_view s = c.bytes;
    // NextCharacter moves `at` past what it read. It must advance on bad bytes too, or this loop
    // would not end.
    for (size_t at = 0; at < s.size();) read += NextCharacter(s, at);
    EXPECT_EQ(read, c.characters) << c.bytes;
  }
}

TEST(TextLayout, CyrillicIsLaidOutFromItsOwnGlyphs) {
  TextBlock b = LayoutText("Счёт: 3", TextAnchor::MiddleCenter);
  ASSERT_EQ(b.glyphs.size(), 6u) << "the blank has no glyph";
  for (int i = 0; i < 3; ++i) {
    // The range reaches past the basic letters to take in ё, which is U+0451.
    EXPECT_GE(b.glyphs[i].character, 0x400u);
    EXPECT_LE(b.glyphs[i].character, 0x45Fu);
  }
  for (size_t i = 1; i < b.glyphs.size(); ++i)
    EXPECT_GT(b.glyphs[i].rect.x, b.glyphs[i - 1].rect.x) << "left to right";
  EXPECT_NEAR(b.size.x, MeasureText("Счёт: 3").x, 1e-5f);
  EXPECT_GT(MeasureText("Свободная игра").x, MeasureText("Счёт").x * 2);
}

TEST(TextLayout, LayingOutAgainInTheSameBlockAllocatesNothing) {
  if (!alloc_count::Works()) GTEST_SKIP() << "allocations are not counted in this build";
  TextBlock block;
  // This first call grows the block's storage. The text laid out in the loop differs from it in
  // two digits, so it has the same length and needs no more room.
  LayoutText("Score: 120\nЗомби: 7 wrapped at blanks", TextAnchor::UpperLeft, block, 4.f);
  const long long before = alloc_count::Count();
  for (int i = 0; i < 10; ++i)
    LayoutText("Score: 121\nЗомби: 8 wrapped at blanks", TextAnchor::UpperLeft, block, 4.f);
  EXPECT_EQ(alloc_count::Count() - before, 0);
  EXPECT_GE(block.lines.size(), 3u);
}

}  // namespace
