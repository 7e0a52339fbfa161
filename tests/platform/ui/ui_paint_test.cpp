// What the UI draws, headless: pixels inside and outside its rectangles.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/headless_context.h"
#include "platform/render/offscreen_target.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_painter.h"

namespace {
// Draws small UI scenes without a window and checks single pixels, or counts of bright ones,
// against rectangles worked out by hand. A test builds elements under the fixture's canvas, calls
// Paint() to clear, draw and read back the picture, then looks into the returned pixels. Those are
// a snapshot, so a change to an element shows only after another Paint(). Elements are placed with
// y up from the lower left corner but pixels are read with y down, hence the kH - y in some
// checks.
constexpr int kW = 200, kH = 100;
const Color32 kBlack{0, 0, 0, 255};

class UiPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GL objects can only be made while a context exists, so it comes before the renderer and the
    // target; TearDown() releases them in the opposite order for the same reason.
    context = std::make_unique<HeadlessContext>();
    renderer = std::make_unique<GlRenderer>();
    target = std::make_unique<OffscreenTarget>(kW, kH);
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
  }
  void TearDown() override {
    target.reset();
    renderer.reset();
    context.reset();
  }
  GameObject* Element(const char* name, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create(name, canvas->transform());
    // The pivot stays at the element's centre unless a test changes it, so pos is where the centre
    // lies relative to the anchor.
    go->AddComponent<RectTransform>()->Place(anchor, pos, size);
    return go;
  }
  std::vector<uint8_t> Paint() {
    target->Bind();
    // Without this, an earlier frame would show through in tests that paint more than once.
    renderer->Clear({0, 0, kW, kH}, Colors::black);
    PaintUi(*renderer, {0, 0, kW, kH});
    return target->ReadPixels();
  }
  // (x right, y down) as in the picture.
  Color32 At(const std::vector<uint8_t>& px, int x, int y) { return PixelAt(px, kW, x, y); }

  Engine engine;
  std::unique_ptr<HeadlessContext> context;
  std::unique_ptr<GlRenderer> renderer;
  std::unique_ptr<OffscreenTarget> target;
  GameObject* canvas = nullptr;
};

TEST_F(UiPaintTest, ImageFillsItsAnchoredRectangle) {
  // Lower left corner of the picture, 40 x 20 pixels, 10 pixels in.
  GameObject* go = Element("Panel", {0, 0}, {10, 10}, {40, 20});
  // With the pivot at the lower left corner the panel spans x 10..50 and, from the bottom, y
  // 10..30, which is y 70..90 in the picture. A centred pivot would put it at x -10..30.
  go->GetComponent<RectTransform>()->pivot = {0, 0};
  go->AddComponent<Image>(Colors::red);
  auto px = Paint();
  EXPECT_EQ(At(px, 12, kH - 12), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(At(px, 48, kH - 28), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(At(px, 52, kH - 12), kBlack);
  EXPECT_EQ(At(px, 12, kH - 32), kBlack);
  EXPECT_EQ(At(px, 5, kH - 5), kBlack);
  go->SetActive(false);
  EXPECT_EQ(At(Paint(), 20, kH - 20), kBlack);
}

TEST_F(UiPaintTest, ImageShowsItsTextureAndCanvasOrderDecidesWhatIsOnTop) {
  auto tex = Texture2D::Create(2, 1);
  const Color32 pixels[] = {{0, 255, 0, 255}, {0, 0, 255, 255}};
  tex->SetPixels32(pixels);
  tex->Apply();
  Image* img = Element("Picture", {0.5f, 0.5f}, {0, 0}, {100, 50})->AddComponent<Image>();
  img->texture = tex;
  auto px = Paint();
  // The image spans x 50..150, so x 70 is a fifth of the way across, in the left texel, and x 130
  // four fifths, in the right one.
  EXPECT_EQ(At(px, 70, 50), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(At(px, 130, 50), (Color32{0, 0, 255, 255}));
  GameObject* top = GameObject::Create("Overlay");
  top->AddComponent<Canvas>()->sortingOrder = 1;
  top->AddComponent<RectTransform>();
  GameObject* cover = GameObject::Create("Cover", top->transform());
  cover->AddComponent<RectTransform>()->Stretch();
  cover->AddComponent<Image>(Color{1.f, 1.f, 1.f, 1.f});
  canvas->GetComponent<Canvas>()->sortingOrder = 2;  // now the first canvas is on top
  EXPECT_EQ(At(Paint(), 70, 50), (Color32{0, 255, 0, 255}));
  // Below the overlay's 1, so its white cover, stretched over the whole picture, hides the image.
  canvas->GetComponent<Canvas>()->sortingOrder = 0;
  EXPECT_EQ(At(Paint(), 70, 50), (Color32{255, 255, 255, 255}));
}

TEST_F(UiPaintTest, TextIsDrawnWhereItsAlignmentSays) {
  Text* t = Element("Caption", {0.5f, 0.5f}, {0, 0}, {180, 80})->AddComponent<Text>("OK");
  t->fontSize = 20;
  t->color = Colors::white;
  // Repaints on each call, so it sees the alignment just set. Faint edge pixels, at 128 or less,
  // don't count as ink.
  auto ink = [&](int x0, int y0, int x1, int y1) {
    auto px = Paint();
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += At(px, x, y).r > 128;
    return n;
  };
  struct Case {
    TextAnchor a;
    int x0, y0, x1, y1;  // the picture part where the text must be, (x, y) down
  };
  // The text's rectangle spans x 10..190, y 10..90 of the picture.
  const Case cases[] = {{TextAnchor::UpperLeft, 10, 10, 50, 35},
                        {TextAnchor::MiddleCenter, 80, 38, 120, 62},
                        {TextAnchor::LowerRight, 150, 65, 190, 90}};
  for (const Case& c : cases) {
    t->alignment = c.a;
    EXPECT_GT(ink(c.x0, c.y0, c.x1, c.y1), 20) << static_cast<int>(c.a);
    // The box is part of the picture, so equal counts mean that no ink lies outside it.
    EXPECT_EQ(ink(0, 0, kW, kH), ink(c.x0, c.y0, c.x1, c.y1)) << "nothing outside";
  }
}

TEST_F(UiPaintTest, LongTextWrapsWithinItsRectangle) {
  Text* t = Element("Body", {0.5f, 0.5f}, {0, 0}, {60, 90})->AddComponent<Text>(
      "one two three four five six");
  t->fontSize = 12;
  t->alignment = TextAnchor::UpperCenter;
  auto count = [&](int x0, int x1) {
    auto px = Paint();
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = x0; x < x1; ++x) n += At(px, x, y).r > 128;
    return n;
  };
  // A width of 60 centred on x 100 gives the columns 70..130.
  EXPECT_GT(count(70, 130), 50);
  EXPECT_EQ(count(0, 70) + count(130, kW), 0) << "nothing beside the rectangle";
  t->wrap = false;
  EXPECT_GT(count(0, 70) + count(130, kW), 0) << "one long line without wrapping";
}

TEST_F(UiPaintTest, SliderFillFollowsItsValue) {
  GameObject* go = Element("Slider", {0.5f, 0.5f}, {0, 0}, {100, 20});
  Slider* s = go->AddComponent<Slider>();
  s->color = Colors::white;
  s->fillColor = Colors::green;
  s->SetMaxValue(1.5f);
  s->SetValue(0.75f);  // half
  auto px = Paint();
  // The bar spans x 50..150 and 0.75 of 1.5 fills half of it, so the colour changes at x 100; the
  // nearest checks stay 5 pixels away from that edge.
  EXPECT_EQ(At(px, 60, 50), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(At(px, 95, 50), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(At(px, 105, 50), (Color32{255, 255, 255, 255}));
  EXPECT_EQ(At(px, 140, 50), (Color32{255, 255, 255, 255}));
}

TEST_F(UiPaintTest, ToggleShowsItsCheckMarkWhileOnAndDimsWhileNotUsable) {
  GameObject* go = Element("AcceptToggle", {0.5f, 0.5f}, {0, 0}, {40, 40});
  go->AddComponent<Image>(Colors::white);
  Toggle* t = go->AddComponent<Toggle>();
  t->checkColor = Colors::red;
  EXPECT_EQ(At(Paint(), 100, 50), (Color32{255, 255, 255, 255}));
  t->SetIsOn(true);
  EXPECT_EQ(At(Paint(), 100, 50), (Color32{255, 0, 0, 255}));
  t->SetInteractable(false);
  Color32 dim = At(Paint(), 85, 35);  // the box outside the mark
  EXPECT_LT(dim.r, 200);
  EXPECT_GT(dim.r, 20);
}
}  // namespace
