/*
 * Turns text into rectangles by letting stb_easy_font write quads into a scratch buffer and
 * scaling its 12-unit lines to height 1. Measuring, wrapping and layout share the same line
 * splitting and width measurement. The buffer is overwritten by each print, so a line's quads have
 * to be used before the next line is printed.
 */
#include "platform/render/text_layout.h"

#include <algorithm>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace {
constexpr float kLineUnits = 12.f;  // the font's line spacing in its own units

// Empty text gives one empty line, and a trailing '\n' adds another. Dropping '\r' makes "\r\n"
// count as a single break.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n')
      lines.emplace_back();
    else if (c != '\r')
      lines.back() += c;
  }
  return lines;
}

// The font's width of a line: the right edge of its last stroke.
float LineWidth(const std::string& line, std::vector<char>& buffer) {
  std::string copy = line;
  unsigned char white[4] = {255, 255, 255, 255};
  int quads =
      stb_easy_font_print(0, 0, copy.data(), white, buffer.data(), static_cast<int>(buffer.size()));
  const auto* v = reinterpret_cast<const float*>(buffer.data());
  float right = 0;
  // A vertex takes 16 bytes, three floats and four colour bytes, so its x is every fourth float.
  for (int i = 0; i < quads * 4; ++i) right = std::max(right, v[i * 4]);
  return right;
}
}  // namespace

Vector2 MeasureText(std::string_view text) {
  // Room for 1024 quads of 64 bytes per line; the font stops writing when it is full.
  std::vector<char> buffer(64 * 1024);
  float width = 0;
  auto lines = Lines(text);
  for (auto& l : lines) width = std::max(width, LineWidth(l, buffer));
  return {width / kLineUnits, static_cast<float>(lines.size())};
}

std::string WrapText(std::string_view text, float maxWidth) {
  std::vector<char> buffer(64 * 1024);
  std::string out;
  for (const std::string& line : Lines(text)) {
    if (!out.empty()) out += '\n';
    std::string current;
    size_t i = 0;
    // Running up to and including size() gives an empty line one empty word. The last word moves i
    // to size() + 1, which ends the loop.
    while (i <= line.size()) {
      size_t end = line.find(' ', i);
      if (end == std::string::npos) end = line.size();
      std::string word = line.substr(i, end - i);
      std::string tried = current.empty() ? word : current + " " + word;
      // For maxWidth 3, a trial line of 40 units measures 3.33 and breaks before the word. The
      // first word is accepted untested.
      if (!current.empty() && LineWidth(tried, buffer) / kLineUnits > maxWidth) {
        out += current + '\n';
        current = word;
      } else {
        current = tried;
      }
      i = end + 1;
    }
    out += current;
  }
  return out;
}

TextBlock LayoutText(std::string_view text, TextAnchor anchor) {
  TextBlock block;
  std::vector<char> buffer(64 * 1024);
  auto lines = Lines(text);
  std::vector<float> widths;
  float width = 0;
  for (auto& l : lines) {
    widths.push_back(LineWidth(l, buffer) / kLineUnits);
    width = std::max(width, widths.back());
  }
  const float height = static_cast<float>(lines.size());
  block.size = {width, height};
  const int col = AnchorColumn(anchor), row = AnchorRow(anchor);
  // Upper left corner of the block relative to the anchor point.
  const float left = -width * 0.5f * static_cast<float>(col + 1);
  // Upper anchors give 0, middle ones half the height and lower ones all of it, so the block hangs
  // below, straddles or stands on the anchor.
  const float top = height * 0.5f * static_cast<float>(1 - row);
  unsigned char white[4] = {255, 255, 255, 255};
  for (size_t i = 0; i < lines.size(); ++i) {
    float lineLeft = left + (width - widths[i]) * 0.5f * static_cast<float>(col + 1);
    // The font's glyphs fill about 0..9 of its 12 units; put them 1.5 units below the
    // line's top so that the cap height sits in the middle of the line.
    float lineTop = top - static_cast<float>(i);
    std::string copy = lines[i];
    int quads = stb_easy_font_print(0, 0, copy.data(), white, buffer.data(),
                                    static_cast<int>(buffer.size()));
    const auto* v = reinterpret_cast<const float*>(buffer.data());
    for (int q = 0; q < quads; ++q) {
      const float* p = v + q * 16;  // 4 vertices of x, y, z, colour
      // Taking the extremes of the four corners avoids relying on their order.
      float x0 = std::min({p[0], p[4], p[8], p[12]}), x1 = std::max({p[0], p[4], p[8], p[12]});
      float y0 = std::min({p[1], p[5], p[9], p[13]}), y1 = std::max({p[1], p[5], p[9], p[13]});
      // The font's y grows downwards, so the smaller y0 becomes the top edge: y0 = 0 lands 0.125
      // below the line's top.
      float yTop = lineTop - (y0 + 1.5f) / kLineUnits;
      float yBottom = lineTop - (y1 + 1.5f) / kLineUnits;
      block.glyphRects.push_back(
          {lineLeft + x0 / kLineUnits, yBottom, (x1 - x0) / kLineUnits, yTop - yBottom});
    }
  }
  return block;
}
