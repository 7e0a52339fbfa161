// Lays a text out as filled rectangles (a small built-in stroke font, no font files).
// Lines break at '\n'. Units: the line height is 1; x right, y up. The block's anchor point
// is at (0, 0): e.g. MiddleCenter puts the block's middle there, UpperLeft its upper left
// corner. Each line is aligned left, centred or right within the block by the anchor's column.
#pragma once

#include <string_view>
#include <vector>

#include "platform/render/rect.h"
#include "platform/render/text_anchor.h"

struct TextBlock {
  std::vector<Rect> glyphRects;
  Vector2 size{0.f};  // width and height of the whole block
};

TextBlock LayoutText(std::string_view text, TextAnchor anchor);
// Width and height of the block (line height 1).
Vector2 MeasureText(std::string_view text);
// Breaks lines at blanks so that each is at most `maxWidth` wide (line height 1); a single
// word wider than that keeps a line of its own. Existing line breaks stay.
std::string WrapText(std::string_view text, float maxWidth);
