// 3D text in the scene: drawn in the object's XY plane, facing -Z (readable from a camera
// looking along +Z), placed by its anchor. Hiding its renderer = SetEnabled(false).
#pragma once

#include <optional>
#include <string>

#include "platform/render/renderer.h"
#include "platform/render/text_anchor.h"

class TextMesh : public Renderer {
 public:
  TextMesh() = default;
  explicit TextMesh(std::string t) : text(std::move(t)) {}
  std::string ClassName() const override { return "TextMesh"; }
  std::optional<std::string> DisplayText() const override { return text; }

  std::string text;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  float characterSize = 0.1f;  // metres per line height at scale 1
  float maxWidth = 0;          // > 0: a wider text is drawn smaller to fit (metres at scale 1)
  Color color = Colors::white;
};
