// 3D text: drawn where its anchor says.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/text_layout.h"
#include "platform/render/text_mesh.h"
#include "tests/platform/render/gl_fixture.h"

namespace {
// Draws world-space text through a GL fixture and checks where its pixels land, then checks the
// wrapping and layout functions without drawing. The drawing tests place a text in front of the
// camera, change one property at a time, redraw, and reduce each picture to the box around its
// ink, so successive boxes can be compared. The layout tests work on strings and glyph rectangles
// instead, with one line counting as height 1.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
  float cx() const { return (left + right) / 2.f; }
  float cy() const { return (top + bottom) / 2.f; }
};

// The bounding box of the pixels that are not background.
Box InkBox(const std::vector<uint8_t>& px, int w, int h) {
  // The starting box is inside out, so the first ink pixel sets all four sides. Without ink, right
  // stays at -1, which is what empty() looks for.
  Box b;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Color32 c = PixelAt(px, w, x, y);
      // Only the exact background blue is skipped, so a faintly tinted edge pixel already widens
      // the box.
      if (c.r == 0 && c.g == 0 && c.b == 255) continue;
      b.left = std::min(b.left, x);
      b.right = std::max(b.right, x);
      b.top = std::min(b.top, y);
      b.bottom = std::max(b.bottom, y);
    }
  return b;
}

class TextMeshTest : public GlFixture {};

TEST_F(TextMeshTest, TextSitsWhereItsAnchorSays) {
  MakeCamera();
  GameObject* go = GameObject::Create("ProgressText");
  go->transform()->SetPosition({0.f, 0.f, 4.f});
  auto* text = go->AddComponent<TextMesh>("CALIBRATION");
  text->characterSize = 0.3f;
  // The projected anchor is compared directly with pixel columns and rows, where y grows
  // downwards.
  Vector3 anchor = Camera::main()->WorldToScreenPoint({0.f, 0.f, 4.f}, kWidth, kHeight);

  text->anchor = TextAnchor::MiddleCenter;
  Box mid = InkBox(Draw(), kWidth, kHeight);
  ASSERT_FALSE(mid.empty());
  EXPECT_NEAR(mid.cx(), anchor.x, 3.f);
  EXPECT_NEAR(mid.cy(), anchor.y, 3.f);

  text->anchor = TextAnchor::LowerCenter;  // the text stands on its anchor
  Box low = InkBox(Draw(), kWidth, kHeight);
  ASSERT_FALSE(low.empty());
  EXPECT_NEAR(low.cx(), anchor.x, 3.f);
  EXPECT_LE(low.bottom, anchor.y + 1.f);
  // Smaller y is higher up: standing on the anchor must raise the text by more than 3 pixels over
  // the centred one.
  EXPECT_LT(low.top, mid.top - 3);

  text->anchor = TextAnchor::UpperLeft;  // hangs to the right of and below its anchor
  Box ul = InkBox(Draw(), kWidth, kHeight);
  EXPECT_GE(ul.left, anchor.x - 1.f);
  EXPECT_GE(ul.top, anchor.y - 1.f);

  text->SetEnabled(false);  // hiding its renderer
  EXPECT_TRUE(InkBox(Draw(), kWidth, kHeight).empty());
}

TEST_F(TextMeshTest, AWideTextShrinksToItsMaxWidth) {
  MakeCamera();
  GameObject* go = GameObject::Create("Caption");
  go->transform()->SetPosition({0.f, 0.f, 4.f});
  auto* text = go->AddComponent<TextMesh>("Свободная игра");
  text->characterSize = 0.3f;
  Box wide = InkBox(Draw(), kWidth, kHeight);
  text->maxWidth = 1.5f;
  Box fitted = InkBox(Draw(), kWidth, kHeight);
  // Both pictures share camera and distance, so the ratio of pixel widths is the shrink factor.
  // Multiplied by the unshrunk width (measured width times characterSize), it gives metres: half
  // the pixels of a 3 m text would be 1.5.
  const float metres = static_cast<float>(fitted.right - fitted.left) /
                       static_cast<float>(wide.right - wide.left) * MeasureText(text->text).x *
                       text->characterSize;
  EXPECT_NEAR(metres, 1.5f, 0.1f);
  EXPECT_NEAR(fitted.cx(), wide.cx(), 2.f) << "still on its anchor";
  text->text = "Back";  // a narrower text keeps its size
  Box narrow = InkBox(Draw(), kWidth, kHeight);
  // A maxWidth of 0 means no limit, giving the natural size to compare with.
  text->maxWidth = 0;
  Box free = InkBox(Draw(), kWidth, kHeight);
  EXPECT_EQ(narrow.right - narrow.left, free.right - free.left);
  EXPECT_EQ(narrow.bottom - narrow.top, free.bottom - free.top);
}

TEST_F(TextMeshTest, TextColourAndDumpText) {
  MakeCamera();
  GameObject* go = GameObject::Create("Score");
  go->transform()->SetPosition({0.f, 0.f, 2.f});
  auto* text = go->AddComponent<TextMesh>("8");
  text->characterSize = 0.5f;
  text->color = Colors::green;
  auto px = Draw();
  Box b = InkBox(px, kWidth, kHeight);
  ASSERT_FALSE(b.empty());
  int green = 0;
  for (int y = b.top; y <= b.bottom; ++y)
    for (int x = b.left; x <= b.right; ++x)
      if (At(px, x, y) == (Color32{0, 255, 0, 255})) ++green;
  EXPECT_GT(green, 10);
  EXPECT_EQ(text->DisplayText(), "8");
}

TEST(TextLayout, WrapBreaksAtBlanksWithinTheWidth) {
  // The limit is exactly the width of the first two words, so a line that just fits must not be
  // broken.
  const float width = MeasureText("read the").x;
  EXPECT_EQ(WrapText("read the policy", 100.f), "read the policy");
  const std::string text = "read the policy now and accept it";
  std::string wrapped = WrapText(text, width);
  EXPECT_EQ(wrapped.substr(0, 9), "read the\n");
  int lines = 0;
  // Walks the lines between breaks. The last one ends at the string's end, which puts a past
  // size() and stops the loop.
  for (size_t a = 0, b; a <= wrapped.size(); a = b + 1) {
    b = wrapped.find('\n', a);
    if (b == std::string::npos) b = wrapped.size();
    EXPECT_LE(MeasureText(wrapped.substr(a, b - a)).x, width);
    ++lines;
  }
  EXPECT_GE(lines, 4);
  std::string joined = wrapped;
  // Each break stands in for one blank, so turning the breaks back must restore the text character
  // for character.
  std::replace(joined.begin(), joined.end(), '\n', ' ');
  EXPECT_EQ(joined, text) << "only blanks became line breaks";
  EXPECT_EQ(WrapText("Supercalifragilistic is long", 1.f), "Supercalifragilistic\nis\nlong")
      << "a long word keeps its own line";
  EXPECT_EQ(WrapText("one\ntwo three", 100.f), "one\ntwo three");
}

TEST(TextLayout, LinesAndAnchors) {
  Vector2 one = MeasureText("AB");
  Vector2 two = MeasureText("AB\nABCD");
  EXPECT_FLOAT_EQ(one.y, 1.f);
  EXPECT_FLOAT_EQ(two.y, 2.f);
  EXPECT_GT(two.x, one.x * 1.5f) << "the longer line sets the width";
  EXPECT_FLOAT_EQ(MeasureText("").x, 0.f);
  struct Case {
    TextAnchor anchor;
    float left, top;  // block corner relative to the anchor, in block sizes
  };
  // y grows upwards here: MiddleCenter has its block's left edge half a width left of the anchor
  // and its top half a height above.
  const Case cases[] = {{TextAnchor::UpperLeft, 0.f, 0.f},
                        {TextAnchor::MiddleCenter, -0.5f, 0.5f},
                        {TextAnchor::LowerCenter, -0.5f, 1.f},
                        {TextAnchor::LowerRight, -1.f, 1.f},
                        {TextAnchor::MiddleLeft, 0.f, 0.5f}};
  for (const Case& c : cases) {
    TextBlock b = LayoutText("Hi\nthere", c.anchor);
    ASSERT_FALSE(b.glyphs.empty());
    float minX = 1e9f, maxY = -1e9f;
    for (const PlacedGlyph& g : b.glyphs) {
      const Rect& r = g.rect;
      minX = std::min(minX, r.x);
      maxY = std::max(maxY, r.y + r.height);
    }
    // Ink may begin slightly inside the block's edge, hence the tolerance.
    EXPECT_NEAR(minX, c.left * b.size.x, 0.15f) << static_cast<int>(c.anchor);
    EXPECT_LE(maxY, c.top * b.size.y + 1e-4f) << static_cast<int>(c.anchor);
    // Together with the check above, this pins the highest glyph just under the block's top: for
    // MiddleCenter and a block 2 high, maxY must lie above 0.7 and at most at 1.
    EXPECT_GT(maxY, c.top * b.size.y - 0.3f) << static_cast<int>(c.anchor);
  }
}
}  // namespace
