/*
 * Painting and text layout walk the same kind of node list from CollectUi, back to front, and
 * share ShownText and PlaceOf, so that a measured box follows the same placement as the drawn
 * text. PaintUi puts the nodes between Begin2D and End2D, and PaintNode draws the parts of each in
 * picture pixels. LayOutUiTexts only measures and touches no renderer.
 */
#include "platform/ui/ui_painter.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/render/text_layout.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_tree.h"

namespace {
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// `share` comes off each side: with 0.22 a box 100 pixels wide starts 22 pixels in and keeps 56.
Rect Inset(const Rect& r, float share) {
  float dx = r.width * share, dy = r.height * share;
  return {r.x + dx, r.y + dy, r.width - 2 * dx, r.height - 2 * dy};
}

const Text* ShownText(const GameObject& go) {
  const Text* text = go.GetComponent<Text>();
  return text && text->enabled() && !text->text.empty() ? text : nullptr;
}

// Where a UI text's anchor point lies in its rectangle (pixels), its line height and how wide
// its lines may be.
struct TextPlace {
  Vector2 at;
  float lineHeight, wrapWidth;
};

// Adding 1 turns a column or row of -1, 0 or 1 into none, half or all of the side, so row 1 lies
// on the top edge (y up). A wrap width of 0 stands for wrap being off.
TextPlace PlaceOf(const Text& text, const Rect& rect, float scale) {
  const int col = AnchorColumn(text.alignment), row = AnchorRow(text.alignment);
  return {{rect.x + rect.width * 0.5f * static_cast<float>(col + 1),
           rect.y + rect.height * 0.5f * static_cast<float>(row + 1)},
          static_cast<float>(text.fontSize) * scale,
          text.wrap ? rect.width : 0.f};
}

// Parts drawn later cover earlier ones: image, slider bar, check mark, then text.
void PaintNode(GlRenderer& g, const UiNode& n) {
  GameObject* go = n.object;
  const Rect rect = n.PictureRect();
  // A slider hidden while full takes its marker (a child) with it.
  if (auto* s = go->GetComponentInParent<Slider>();
      s && s->hiddenWhenFull && s->normalizedValue() >= 1.f)
    return;
  const Selectable* sel = go->GetComponent<Selectable>();
  const Color tint = (sel && !sel->interactable()) ? sel->disabledTint : Colors::white;
  if (auto* img = go->GetComponent<Image>(); img && img->enabled()) {
    Color c = Mul(img->color, tint);
    std::shared_ptr<Texture2D> tex = img->texture;
    if (img->material) {
      // A material that gives light of its own (a lit lamp) adds it over the tint.
      const Color m = img->material->color();
      const float e = img->material->emission;
      // With image red 0.5, material red 0.8 and emission 0.5, the product 0.4 plus the glow 0.4
      // gives 0.8. The glow skips the disabled tint, and alpha gets none.
      c = Mul(c, m);
      c = {std::min(1.f, c.r + m.r * e), std::min(1.f, c.g + m.g * e), std::min(1.f, c.b + m.b * e),
           c.a};
      if (!tex) tex = img->material->mainTexture();
    }
    g.DrawRect(rect, c, tex);
  }
  if (auto* s = go->GetComponent<Slider>(); s && s->enabled()) {
    g.DrawRect(rect, s->color);
    g.DrawRect({rect.x, rect.y, rect.width * s->normalizedValue(), rect.height}, s->fillColor);
  }
  if (auto* t = go->GetComponent<Toggle>(); t && t->enabled() && t->isOn())
    g.DrawRect(Inset(rect, 0.22f), Mul(t->checkColor, tint));
  if (const Text* text = ShownText(*go)) {
    const TextPlace p = PlaceOf(*text, rect, n.scale);
    g.DrawText(text->text, p.at, text->alignment, p.lineHeight, Mul(text->color, tint),
               p.wrapWidth);
  }
}
}  // namespace

void PaintUi(GlRenderer& renderer, Viewport vp, bool throughLens, bool windowPass) {
  const Vector2 picture{static_cast<float>(vp.width), static_cast<float>(vp.height)};
  auto nodes = CollectUi(UiView{picture, throughLens, windowPass});
  if (nodes.empty()) return;
  renderer.Begin2D(vp);
  for (const UiNode& n : nodes) PaintNode(renderer, n);
  renderer.End2D();
}

std::vector<UiTextBox> LayOutUiTexts(Viewport vp, bool throughLens) {
  const Vector2 picture{static_cast<float>(vp.width), static_cast<float>(vp.height)};
  std::vector<UiTextBox> boxes;
  for (const UiNode& n : CollectUi(UiView{picture, throughLens})) {
    const Text* text = ShownText(*n.object);
    if (!text) continue;
    const Rect rect = n.PictureRect();
    const TextPlace p = PlaceOf(*text, rect, n.scale);
    // The line height divides the wrap width below, so a text without a positive one gets no box.
    if (p.lineHeight <= 0) continue;
    // Measuring is done in line heights and scaled back: a 240 pixel wrap width at line height 24
    // is passed as 10.
    const Vector2 size = MeasureText(text->text, p.wrapWidth / p.lineHeight) * p.lineHeight;
    boxes.push_back({text, TextBox(size, p.at, text->alignment)});
  }
  return boxes;
}
