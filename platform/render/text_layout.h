// Lays a text out in the game's font (Font::Default): UTF-8, lines break at '\n' and, with a
// width, at blanks. Units: the line height is 1; x right, y up. The block's anchor point is at
// (0, 0): e.g. MiddleCenter puts the block's middle there, UpperLeft its upper left corner.
// Each line is aligned left, centred or right within the block by the anchor's column. The
// first call loads the font (it throws std::runtime_error when the font file is missing).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/rect.h"
#include "platform/render/text_anchor.h"

// One drawn character: where it lies in the block, where its picture is in the font's atlas
// (Font::Glyph::uv) and which character it is (a blank has none).
struct PlacedGlyph {
  Rect rect;
  Rect uv;
  char32_t character = 0;
};

// One line of the block: its bytes in the text and its width.
struct TextLine {
  size_t begin = 0, end = 0;
  float width = 0;
};

struct TextBlock {
  std::vector<PlacedGlyph> glyphs;
  std::vector<TextLine> lines;
  Vector2 size{0.f};  // width and height of the whole block
};

// `maxWidth` > 0 breaks lines at blanks so that each is at most that wide; a single word wider
// than that keeps a line of its own. The first form refills `out`, keeping its room: laying out
// texts no longer than before allocates nothing.
void LayoutText(std::string_view text, TextAnchor anchor, TextBlock& out, float maxWidth = 0);
TextBlock LayoutText(std::string_view text, TextAnchor anchor, float maxWidth = 0);
// The rectangle a block of `size` covers with its anchor point at `at` (same units).
Rect TextBox(Vector2 size, Vector2 at, TextAnchor anchor);
// Width and height of the block.
Vector2 MeasureText(std::string_view text, float maxWidth = 0);
// The text with the line breaks that `maxWidth` makes (the blanks they replace are dropped).
std::string WrapText(std::string_view text, float maxWidth);
// The character that starts at `at` (an invalid byte reads as U+FFFD); `at` moves past it.
char32_t NextCharacter(std::string_view text, size_t& at);
