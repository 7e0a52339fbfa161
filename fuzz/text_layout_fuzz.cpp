// The text layout on any bytes (texts reach it from the viewer's datagrams and the text
// tables): every byte is read, every glyph lies finite inside its line and block, and the
// lines are those the line breaks and the width make.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/render/text_layout.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}

bool Finite(const Rect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
         std::isfinite(r.height) && r.width >= 0 && r.height >= 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the anchor and the width (0: no breaks).
  const auto anchor = static_cast<TextAnchor>(data[0] % 9);
  const float width = static_cast<float>(data[0] / 9);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  size_t at = 0, characters = 0;
  while (at < text.size()) {
    const size_t before = at;
    const char32_t c = NextCharacter(text, at);
    Check(at > before && at <= text.size() && c <= 0x10FFFF);
    ++characters;
  }
  TextBlock block;
  LayoutText(text, anchor, block, width);
  Check(block.glyphs.size() <= characters);
  size_t breaks = 0;
  for (char c : text) breaks += c == '\n';
  Check(width > 0 ? block.lines.size() >= breaks + 1 : block.lines.size() == breaks + 1);
  Check(block.size.y == static_cast<float>(block.lines.size()));
  const Rect box = TextBox(block.size, {0, 0}, anchor);
  for (const TextLine& l : block.lines)
    Check(l.begin <= l.end && l.end <= text.size() && l.width <= block.size.x);
  for (const PlacedGlyph& g : block.glyphs) {
    Check(Finite(g.rect) && Finite(g.uv));
    Check(g.uv.x >= 0 && g.uv.y >= 0 && g.uv.x + g.uv.width <= 1 && g.uv.y + g.uv.height <= 1);
    // Glyphs may hang a little past their advance (italics, accents), never far.
    Check(g.rect.x >= box.x - 0.5f && g.rect.x + g.rect.width <= box.x + box.width + 0.5f);
    Check(g.rect.y >= box.y - 0.5f && g.rect.y + g.rect.height <= box.y + box.height + 0.5f);
  }
  return 0;
}
