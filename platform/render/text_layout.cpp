/*
 * Turns a text into placed glyphs in two passes. BreakLines first cuts it into byte ranges with
 * their widths, then LayoutText finds the block's corner from the anchor and PlaceLine walks each
 * range with a pen. Both passes decode with NextCharacter and apply the same kerning and '\r'
 * rule, so the measured width matches the pen's travel; a change to one must be made in the other.
 */
#include "platform/render/text_layout.h"

#include <algorithm>

#include "platform/render/font.h"

namespace {
constexpr char32_t kInvalid = 0xFFFD;

// The pen's advance over a piece of one line, with kerning between neighbours; `previous` is
// the character before the piece (0: none) and becomes its last one.
float Advance(const Font& font, std::string_view piece, char32_t& previous) {
  float width = 0;
  for (size_t i = 0; i < piece.size();) {
    const char32_t c = NextCharacter(piece, i);
    // Skipped without touching `previous`, so "\r\n" text measures the same as "\n" text.
    if (c == U'\r') continue;
    if (previous) width += font.Kerning(previous, c);
    width += font.GlyphOf(c).advance;
    previous = c;
  }
  return width;
}

float Advance(const Font& font, std::string_view piece) {
  char32_t previous = 0;
  return Advance(font, piece, previous);
}

void AddLine(std::vector<TextLine>& lines, const Font& font, std::string_view text, size_t begin,
             size_t end) {
  lines.push_back({begin, end, Advance(font, text.substr(begin, end - begin))});
}

// Breaks one line [begin, end) of the text at blanks where it would be wider than `maxWidth`.
// The width grows word by word, so a long line costs no more than its length.
void BreakLine(std::vector<TextLine>& lines, const Font& font, std::string_view text, size_t begin,
               size_t end, float maxWidth) {
  // [lineStart, lineEnd) is the part accepted so far; `width` and `last` describe exactly that
  // part.
  size_t lineStart = begin, lineEnd = begin;
  float width = 0;
  char32_t last = 0;  // the line's last character
  // `<=` lets an empty line or a trailing blank count as an empty last word; the loop ends once
  // `word` passes `end`.
  for (size_t word = begin; word <= end;) {
    const size_t wordEnd = std::min(text.substr(0, end).find(' ', word), end);
    char32_t tried = last;
    // Measured from lineEnd, so the blank before the word is included. `tried` is a copy: a word
    // that does not fit must leave `last` alone.
    const float longer = width + Advance(font, text.substr(lineEnd, wordEnd - lineEnd), tried);
    // Without this, a first word wider than the limit would push an empty line ahead of itself.
    const bool first = lineEnd == lineStart && word == lineStart;  // always fits
    if (first || longer <= maxWidth) {
      width = longer;
      last = tried;
    } else {
      // The blank at the break belongs to neither line. With characters 1 wide and a limit of 5,
      // "aa bb cc" gives [0, 5) and [6, 8).
      lines.push_back({lineStart, lineEnd, width});
      lineStart = word;
      last = 0;
      width = Advance(font, text.substr(word, wordEnd - word), last);
    }
    lineEnd = wordEnd;
    word = wordEnd + 1;
  }
  lines.push_back({lineStart, lineEnd, width});
}

void BreakLines(std::vector<TextLine>& lines, const Font& font, std::string_view text,
                float maxWidth) {
  // There is at least one line afterwards: an empty text gives one empty line, and "a\n" gives
  // two.
  lines.clear();
  for (size_t begin = 0;;) {
    size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    if (maxWidth > 0)
      BreakLine(lines, font, text, begin, end, maxWidth);
    else
      AddLine(lines, font, text, begin, end);
    if (end == text.size()) break;
    begin = end + 1;
  }
}

void PlaceLine(TextBlock& out, const Font& font, std::string_view line, float left, float top) {
  const float baseline = top - font.ascent();
  float pen = left;
  char32_t previous = 0;
  for (size_t i = 0; i < line.size();) {
    const char32_t c = NextCharacter(line, i);
    if (c == U'\r') continue;
    if (previous) pen += font.Kerning(previous, c);
    const Font::Glyph& g = font.GlyphOf(c);
    if (g.box.width > 0 && g.box.height > 0)
      out.glyphs.push_back(
          {{pen + g.box.x, baseline + g.box.y, g.box.width, g.box.height}, g.uv, c});
    pen += g.advance;
    previous = c;
  }
}
}  // namespace

// Needs `at` < s.size(). It consumes at least one byte even on bad input, so the loops over a text
// end.
char32_t NextCharacter(std::string_view s, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(at++);
  if (lead < 0x80) return lead;
  int more = lead >= 0xF0 && lead < 0xF5   ? 3
             : lead >= 0xE0                ? 2
             : lead >= 0xC2 && lead < 0xE0 ? 1
                                           : -1;
  // Bytes 0x80 to 0xC1 cannot start a character; just that one byte is consumed.
  if (more < 0) return kInvalid;
  // Keeps the lead's payload bits: 5, 4 or 3 for 1, 2 or 3 further bytes. C3 A9 gives 3, then 3 <<
  // 6 | 0x29 = U+00E9.
  char32_t c = lead & (0x3F >> more);
  for (int k = 0; k < more; ++k) {
    // The byte that breaks the sequence is not consumed, so C3 41 reads as U+FFFD and then 'A'.
    if (at >= s.size() || (byte(at) & 0xC0) != 0x80) return kInvalid;
    c = (c << 6) | (byte(at++) & 0x3F);
  }
  // Two-byte forms need no check, since leads below 0xC2 are already refused.
  const bool overlong = (more == 2 && c < 0x800) || (more == 3 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kInvalid;
  return c;
}

void LayoutText(std::string_view text, TextAnchor anchor, TextBlock& out, float maxWidth) {
  const Font& font = Font::Default();
  BreakLines(out.lines, font, text, maxWidth);
  out.glyphs.clear();
  float width = 0;
  for (const TextLine& l : out.lines) width = std::max(width, l.width);
  const float height = static_cast<float>(out.lines.size());
  out.size = {width, height};
  const int col = AnchorColumn(anchor), row = AnchorRow(anchor);
  // Upper left corner of the block relative to the anchor point.
  const float left = -width * 0.5f * static_cast<float>(col + 1);
  // Two lines anchored in the middle row (0) start at 1 and end at -1; in the lower row (-1) they
  // start at 2.
  const float top = height * 0.5f * static_cast<float>(1 - row);
  for (size_t i = 0; i < out.lines.size(); ++i) {
    const TextLine& l = out.lines[i];
    const float lineLeft = left + (width - l.width) * 0.5f * static_cast<float>(col + 1);
    PlaceLine(out, font, text.substr(l.begin, l.end - l.begin), lineLeft,
              top - static_cast<float>(i));
  }
}

TextBlock LayoutText(std::string_view text, TextAnchor anchor, float maxWidth) {
  TextBlock block;
  LayoutText(text, anchor, block, maxWidth);
  return block;
}

Rect TextBox(Vector2 size, Vector2 at, TextAnchor anchor) {
  const int col = AnchorColumn(anchor), row = AnchorRow(anchor);
  // Rect wants the lower left corner, hence row + 1 here and 1 - row in LayoutText. A 100 x 20
  // block centred at (50, 50) gives (0, 40).
  return {at.x - size.x * 0.5f * static_cast<float>(col + 1),
          at.y - size.y * 0.5f * static_cast<float>(row + 1), size.x, size.y};
}

Vector2 MeasureText(std::string_view text, float maxWidth) {
  return LayoutText(text, TextAnchor::UpperLeft, maxWidth).size;
}

std::string WrapText(std::string_view text, float maxWidth) {
  std::vector<TextLine> lines;
  BreakLines(lines, Font::Default(), text, maxWidth);
  std::string out;
  for (const TextLine& l : lines) {
    // The ranges exclude the text's own '\n' too, so this join restores those as well as adding
    // the new breaks.
    if (&l != &lines.front()) out += '\n';
    out += text.substr(l.begin, l.end - l.begin);
  }
  return out;
}
