// A UI text in its rectangle, placed by `alignment`. Lines break at '\n' and, with `wrap`,
// at blanks where a line would be wider than the rectangle. The text shows in the scene dump.
#pragma once

#include <optional>
#include <string>

#include "platform/render/text_anchor.h"
#include "platform/ui/graphic.h"

class Text : public Graphic {
 public:
  Text() = default;
  explicit Text(std::string t) : text(std::move(t)) {}
  std::string ClassName() const override { return "Text"; }
  std::optional<std::string> DisplayText() const override { return text; }

  std::string text;
  int fontSize = 24;  // line height in canvas pixels
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
};
