/*
 * Bakes a fixed set of characters from a TrueType file into one single-channel atlas and answers
 * questions about their boxes, advances, kerning and pixel coverage. The constructor does all the
 * baking; the other methods only look up its results. Glyph records, packed data and Index all
 * follow the order of kRanges, which is what ties a character to its entry. Measures are fractions
 * of the font's height from ascent to descent, so they do not depend on the baking size.
 */
#include "platform/render/font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#ifndef VRF_FONT_FILE
#define VRF_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace {
struct Range {
  char32_t first, last;
};
// What the atlas holds: Basic Latin, Latin-1, Cyrillic, dashes, quotes, the bullet and the
// ellipsis, the numero sign, arrows, the minus sign.
constexpr Range kRanges[] = {{0x20, 0x7E},     {0xA0, 0xFF},     {0x400, 0x45F},  {0x2013, 0x2026},
                             {0x2116, 0x2116}, {0x2190, 0x2193}, {0x2212, 0x2212}};
constexpr int kPadding = 2;  // atlas pixels around each glyph, so that blending never bleeds

std::vector<unsigned char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("the font " + path +
                             " cannot be read: install the Debian package fonts-dejavu-core "
                             "(scripts/setup does)");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

const char* Font::DefaultPath() { return VRF_FONT_FILE; }

const Font& Font::Default() {
  // Baked on the first call and shared afterwards. If the constructor throws, nothing is kept and
  // the next call tries again.
  static const Font font(DefaultPath());
  return font;
}

// The stb font info points into file_ instead of copying it, and Kerning reads through it later,
// so file_ must stay unchanged for the font's whole life.
Font::Font(const std::string& path, int pixelHeight)
    : file_(ReadFile(path)), info_(std::make_unique<stbtt_fontinfo>()) {
  const int offset = stbtt_GetFontOffsetForIndex(file_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(info_.get(), file_.data(), offset))
    throw std::runtime_error("the font " + path + " is not a TrueType font");
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(info_.get(), &ascent, &descent, &gap);
  // Descent is negative below the baseline, so the difference is the full height. With ascent 1900
  // and descent -500 the scale is 1/2400 and ascent_ becomes about 0.79.
  scale_ = 1.f / static_cast<float>(ascent - descent);
  ascent_ = static_cast<float>(ascent) * scale_;

  std::vector<stbtt_pack_range> ranges;
  size_t count = 0;
  for (const Range& r : kRanges) count += r.last - r.first + 1;
  // Sized in full before the loop, because each pack range keeps a pointer into this vector and
  // growing it would leave those pointers dangling.
  std::vector<stbtt_packedchar> packed(count);
  size_t at = 0;
  for (const Range& r : kRanges) {
    stbtt_pack_range pr{};
    pr.font_size = static_cast<float>(pixelHeight);
    pr.first_unicode_codepoint_in_range = static_cast<int>(r.first);
    pr.num_chars = static_cast<int>(r.last - r.first + 1);
    pr.chardata_for_range = packed.data() + at;
    at += static_cast<size_t>(pr.num_chars);
    ranges.push_back(pr);
  }
  // The smallest atlas 1024 pixels wide that holds every glyph.
  atlasWidth_ = 1024;
  // Tries heights 256, 512, 1024, 2048 and 4096, and throws once the next doubling passes the
  // limit. Each try starts from a cleared atlas, so nothing of a failed packing remains.
  for (atlasHeight_ = 256;; atlasHeight_ *= 2) {
    if (atlasHeight_ > 4096)
      throw std::runtime_error("the font " + path + " does not fit an atlas");
    atlas_.assign(static_cast<size_t>(atlasWidth_) * static_cast<size_t>(atlasHeight_), 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, atlas_.data(), atlasWidth_, atlasHeight_, 0, kPadding, nullptr))
      throw std::runtime_error("the font " + path + " cannot be baked");
    const int done =
        stbtt_PackFontRanges(&pc, file_.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
    stbtt_PackEnd(&pc);
    if (done) break;
  }

  const float px = static_cast<float>(pixelHeight);
  const float w = static_cast<float>(atlasWidth_), h = static_cast<float>(atlasHeight_);
  at = 0;
  for (const Range& r : kRanges)
    for (char32_t c = r.first; c <= r.last; ++c, ++at) {
      const stbtt_packedchar& p = packed[at];
      Glyph g;
      // Baked offsets run downwards from the baseline, while the box runs upwards from its lower
      // edge. At 40 pixels, yoff -30 and yoff2 10 give a bottom of -0.25 and a height of 1.
      g.box = {p.xoff / px, -p.yoff2 / px, (p.xoff2 - p.xoff) / px, (p.yoff2 - p.yoff) / px};
      g.uv = {p.x0 / w, p.y0 / h, (p.x1 - p.x0) / w, (p.y1 - p.y0) / h};
      g.advance = p.xadvance / px;
      glyphs_.push_back(g);
      // Kerning needs the font's own glyph number, which differs from the atlas index, so it is
      // stored at the same position as the glyph.
      fontGlyphs_.push_back(stbtt_FindGlyphIndex(info_.get(), static_cast<int>(c)));
    }
  question_ = Index(U'?');
}

Font::~Font() = default;

// Adds up the lengths of the ranges before the one holding c. The first range has 95 characters,
// so U+00A0 gets index 95 and '?' gets 31. Returns -1 for a character outside the ranges.
int Font::Index(char32_t c) const {
  int base = 0;
  for (const Range& r : kRanges) {
    if (c >= r.first && c <= r.last) return base + static_cast<int>(c - r.first);
    base += static_cast<int>(r.last - r.first + 1);
  }
  return -1;
}

bool Font::Has(char32_t c) const { return Index(c) >= 0; }

const Font::Glyph& Font::GlyphOf(char32_t c) const {
  const int i = Index(c);
  return glyphs_[static_cast<size_t>(i < 0 ? question_ : i)];
}

float Font::Kerning(char32_t left, char32_t right) const {
  const int a = Index(left), b = Index(right);
  // Characters outside the atlas get no kerning, even though GlyphOf gives the question mark's
  // glyph for them.
  if (a < 0 || b < 0) return 0.f;
  return static_cast<float>(stbtt_GetGlyphKernAdvance(info_.get(),
                                                      fontGlyphs_[static_cast<size_t>(a)],
                                                      fontGlyphs_[static_cast<size_t>(b)])) *
         scale_;
}

float Font::Coverage(float u, float v) const {
  const float x = u * static_cast<float>(atlasWidth_) - 0.5f;
  const float y = v * static_cast<float>(atlasHeight_) - 0.5f;
  // Floor, not truncation: at u = 0, x is -0.5 and must give column -1 with fraction 0.5. The
  // clamp in the lambda then repeats the edge texel.
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto at = [&](int px, int py) {
    px = std::clamp(px, 0, atlasWidth_ - 1);
    py = std::clamp(py, 0, atlasHeight_ - 1);
    return static_cast<float>(atlas_[static_cast<size_t>(py * atlasWidth_ + px)]) / 255.f;
  };
  const float top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
  const float bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
  return top * (1 - fy) + bottom * fy;
}
