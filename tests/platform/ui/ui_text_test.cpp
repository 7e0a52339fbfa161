// UI texts in the game's font: antialiased, inside the boxes LayOutUiTexts reports.
#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_painter.h"
#include "tests/platform/render/gl_fixture.h"

namespace {
// Lays out and paints canvas labels, then compares the painted pixels with the reported text
// boxes. Labels share one canvas, made with the first of them, and must exist before the layout or
// the drawing is asked for. Layout and painting get the same screen rectangle, so boxes and pixels
// can be matched.
class UiTextTest : public GlFixture {
 protected:
  Text* Label(const char* text, Vector2 at, Vector2 size, int fontSize) {
    if (!canvas) {
      canvas = GameObject::Create("Canvas");
      // With the reference height equal to the picture's, font sizes and box sizes can be checked
      // as pixels.
      canvas->AddComponent<Canvas>()->referenceHeight = kHeight;
      canvas->AddComponent<RectTransform>();
    }
    GameObject* go = GameObject::Create(text, canvas->transform());
    go->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, at, size);
    Text* t = go->AddComponent<Text>(text);
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = Colors::white;
    return t;
  }
  std::vector<uint8_t> DrawUi() {
    // The target must be bound before clearing and painting, so that the pixels read back are from
    // this drawing.
    target->Bind();
    renderer->Clear({0, 0, kWidth, kHeight}, kBackground);
    PaintUi(*renderer, {0, 0, kWidth, kHeight});
    return target->ReadPixels();
  }
  GameObject* canvas = nullptr;
};

// Glyph edges blend into the background; the ink lies inside the box LayOutUiTexts reports.
TEST_F(UiTextTest, TextIsAntialiasedInsideItsLaidOutBox) {
  Label("Жгут", {0, 20}, {150, 40}, 30);
  Label("wrap me at the blanks", {0, -30}, {60, 60}, 14);
  auto boxes = LayOutUiTexts({0, 0, kWidth, kHeight});
  ASSERT_EQ(boxes.size(), 2u);
  // The boxes come in the order the labels were made.
  const Rect top = boxes[0].rect, bottom = boxes[1].rect;
  EXPECT_NEAR(top.height, 30.f, 0.01f);
  EXPECT_NEAR(bottom.height, 14.f * 3, 0.01f) << "three lines in 60 pixels";
  EXPECT_LE(bottom.width, 60.f);
  EXPECT_LT(bottom.y + bottom.height, top.y) << "the boxes apart";

  auto px = DrawUi();
  int ink = 0, blended = 0, outside = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Color32 c = At(px, x, y);
      if (IsBackground(c)) continue;
      // Boxes have y growing upwards, so the row is flipped and the pixel's centre taken: row 0
      // becomes kHeight - 0.5.
      const Vector2 p{x + 0.5f, kHeight - y - 0.5f};  // rows read from the top
      // One pixel of slack on every side, hence 2 more in width and height.
      const Rect a{top.x - 1, top.y - 1, top.width + 2, top.height + 2};
      const Rect b{bottom.x - 1, bottom.y - 1, bottom.width + 2, bottom.height + 2};
      if (!a.Contains(p) && !b.Contains(p)) ++outside;
      if (c.r == 255 && c.g == 255) ++ink;
      // Red tells how far a glyph covers the pixel: 128 counts as blended, while 255 is full ink
      // if green is 255 too.
      if (c.r > 40 && c.r < 215) ++blended;
    }
  EXPECT_EQ(outside, 0) << top.x << "," << top.y << " " << top.width << "x" << top.height << " / "
                        << bottom.x << "," << bottom.y << " " << bottom.width << "x"
                        << bottom.height;
  EXPECT_GT(ink, 100);
  EXPECT_GT(blended, 60) << "antialiased edges";
}
}  // namespace
