// Textures in memory, and pictures written as PNG files.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/render/png_writer.h"
#include "platform/render/texture2d.h"
#include "tests/support/png_picture.h"
#include "tests/support/scratch_dir.h"

namespace {
// Checks that pixels keep their values through the CPU side of a texture and through a PNG file.
// Setters change pending pixels, and Apply turns them into the RGBA bytes, raises the version and
// settles whether the texture is transparent. Lazy textures put off their maker until pixels are
// needed, so those tests count its runs and compare the result with an eagerly drawn twin. The PNG
// test writes a small picture and decodes it again.
TEST(Texture2D, PixelsRoundTripIn8BitAndFloat) {
  auto t = Texture2D::Create(3, 2, TextureFormat::ARGB32);
  EXPECT_EQ(t->GetPixel(1, 1), Colors::clear);
  std::vector<Color32> px(6, Color32{10, 20, 30, 255});
  px[3 * 1 + 2] = {0, 0, 255, 255};  // row 1, column 2
  t->SetPixels32(px);
  t->Apply();
  EXPECT_EQ(ToColor32(t->GetPixel(2, 1)), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(t->rgba8()[(3 * 1 + 2) * 4 + 2], 255);
  EXPECT_EQ(t->rgba8()[0], 10);
  std::vector<Color> f(6, Color{0.5f, 2.f, -1.f, 1.f});  // out-of-range floats clamp on upload
  t->SetPixels(f);
  t->Apply();
  // 0.5 * 255 is 127.5, which rounds up to 128; 2 clamps to 255 and -1 to 0.
  EXPECT_EQ(t->rgba8()[0], 128);
  EXPECT_EQ(t->rgba8()[1], 255);
  EXPECT_EQ(t->rgba8()[2], 0);
  EXPECT_EQ(t->GetPixel(-5, 99), t->GetPixel(0, 1)) << "clamped to the edge";
}

TEST(Texture2D, EightBitPixelsThenOneFloatPixelUploadBoth) {
  auto t = Texture2D::Create(2, 1);
  std::vector<Color32> px{{255, 0, 0, 255}, {0, 255, 0, 255}};
  t->SetPixels32(px);
  // A float write over pending 8-bit pixels must carry those over first, or pixel 0 would lose its
  // red.
  t->SetPixel(1, 0, Colors::blue);
  t->Apply();
  EXPECT_EQ(std::vector<uint8_t>(t->rgba8().begin(), t->rgba8().end()),
            (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
  EXPECT_EQ(t->GetPixel(0, 0), Colors::red);
  t->SetPixels32(px);  // and back: the 8-bit pixels win again
  t->Apply();
  // Byte 5 is the green of pixel 1: 1 * 4 + 1.
  EXPECT_EQ(t->rgba8()[5], 255);
  EXPECT_EQ(t->GetPixel(1, 0), Colors::green);
}

TEST(Texture2D, VersionGrowsOnApplyOnly) {
  auto t = Texture2D::Create(1, 1);
  uint64_t v = t->version();
  t->SetPixel(0, 0, Colors::red);
  EXPECT_EQ(t->version(), v);
  t->Apply();
  EXPECT_EQ(t->version(), v + 1);
}

TEST(Texture2D, WrongSizesAreRefused) {
  EXPECT_THROW(Texture2D(0, 4), std::invalid_argument);
  auto t = Texture2D::Create(2, 2);
  std::vector<Color> three(3);
  EXPECT_THROW(t->SetPixels(three), std::invalid_argument);
  std::vector<Color32> five(5);
  EXPECT_THROW(t->SetPixels32(five), std::invalid_argument);
  t->SetPixel(2, 0, Colors::red);  // outside: ignored
  // Reads clamp to the edge but writes do not: a clamped write to x = 2 would have turned this
  // pixel red.
  EXPECT_EQ(t->GetPixel(1, 0), Colors::clear);
}

TEST(Texture2D, TransparencyFollowsTheAppliedPixels) {
  auto t = Texture2D::Create(2, 1);
  t->Apply();
  EXPECT_TRUE(t->HasTransparency()) << "a new texture is transparent black";
  std::vector<Color32> px{{255, 0, 0, 255}, {0, 255, 0, 255}};
  t->SetPixels32(px);
  EXPECT_TRUE(t->HasTransparency()) << "not applied yet";
  t->Apply();
  EXPECT_FALSE(t->HasTransparency());
  // 0.99 * 255 is about 252, so the alpha is still below 255 once stored as a byte.
  t->SetPixel(1, 0, Color{0, 1, 0, 0.99f});
  t->Apply();
  EXPECT_TRUE(t->HasTransparency()) << "one pixel just short of opaque";
}

// Makers that draw through each setter; a lazy texture ends with the same pixels as an eager
// one drawn by the same maker and applied.
TEST(Texture2D, ALazyTextureIsMadeOnFirstReadWithTheEagerPixels) {
  const std::vector<std::pair<const char*, Texture2D::Maker>> makers = {
      {"floats",
       [](Texture2D& t) {
         std::vector<Color> px(12);
         // The last red value is about 1.1, so clamping is compared as well, and alpha steps
         // through 0, 0.25, 0.5, 0.75 and 1.
         for (size_t i = 0; i < px.size(); ++i) px[i] = Color{0.1f * i, 0.5f, 1.f, i % 5 * 0.25f};
         t.SetPixels(px);
       }},
      {"bytes",
       [](Texture2D& t) {
         std::vector<Color32> px(12);
         for (size_t i = 0; i < px.size(); ++i)
           px[i] = Color32{static_cast<uint8_t>(20 * i), 7, 200, 255};
         t.SetPixels32(px);
       }},
      {"one pixel",
       [](Texture2D& t) {
         t.SetPixel(3, 2, Color{0.2f, 0.4f, 0.6f, 0.8f});
       }},
  };
  for (const auto& [name, maker] : makers) {
    SCOPED_TRACE(name);
    auto eager = Texture2D::Create(4, 3, TextureFormat::RGBA32, true);
    maker(*eager);
    eager->Apply();
    int runs = 0;
    // The counter is shared by all textures, so only its growth is checked, and it is read after
    // the eager twin is finished.
    const uint64_t before = Texture2D::PixelsMade();
    auto lazy = Texture2D::CreateLazy(
        4, 3,
        [&, m = maker](Texture2D& t) {
          ++runs;
          m(t);
        },
        true);
    lazy->filterMode = FilterMode::Bilinear;
    EXPECT_EQ(lazy->width(), 4);
    EXPECT_EQ(lazy->height(), 3);
    EXPECT_TRUE(lazy->mipChain());
    EXPECT_GT(lazy->version(), 0u) << "counts as applied: the renderer uploads it";
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(Texture2D::PixelsMade(), before);
    // This is the first read of pixels, so the maker runs here and adds 4 * 3 = 12 to the counter.
    // Size, filter and version above must not trigger it.
    EXPECT_EQ(lazy->rgba8(), eager->rgba8());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Texture2D::PixelsMade(), before + 12);
    EXPECT_EQ(lazy->GetPixels(), eager->GetPixels());
    EXPECT_EQ(lazy->HasTransparency(), eager->HasTransparency());
    EXPECT_EQ(runs, 1) << "made once";
  }
}

// Each way in makes the pixels first: a read, a changed pixel, an Apply. Pixels set over a
// pending maker replace its picture.
TEST(Texture2D, EveryAccessOfALazyTextureSeesTheMadePixels) {
  auto red = [](Texture2D& t) { t.SetPixels(std::vector<Color>(2, Colors::red)); };
  auto a = Texture2D::CreateLazy(2, 1, red);
  EXPECT_EQ(a->GetPixel(1, 0), Colors::red);
  auto b = Texture2D::CreateLazy(2, 1, red);
  // The maker has to run before this write; run later, it would paint red over the blue pixel.
  b->SetPixel(0, 0, Colors::blue);
  b->Apply();
  EXPECT_EQ(std::vector<uint8_t>(b->rgba8().begin(), b->rgba8().end()),
            (std::vector<uint8_t>{0, 0, 255, 255, 255, 0, 0, 255}));
  auto c = Texture2D::CreateLazy(2, 1, red);
  const uint64_t v = c->version();
  c->Apply();
  EXPECT_EQ(c->version(), v + 1);
  EXPECT_FALSE(c->HasTransparency());
  auto d = Texture2D::CreateLazy(2, 1, red);
  d->SetPixels32(std::vector<Color32>(2, Color32{0, 255, 0, 255}));
  EXPECT_EQ(d->GetPixel(0, 0), Colors::green);
  EXPECT_EQ(d->GetPixel(1, 0), Colors::green);
  EXPECT_THROW(Texture2D::CreateLazy(0, 1, red), std::invalid_argument);
  EXPECT_THROW(Texture2D::CreateLazy(1, 1, nullptr), std::invalid_argument);
}

TEST(PngWriter, WritesAPictureThatDecodesToTheSamePixels) {
  const std::string path = ScratchDir("png") + "/p.png";
  std::vector<uint8_t> rgba(5 * 3 * 4, 0);
  for (size_t i = 0; i < rgba.size(); i += 4) rgba[i + 3] = 255;
  // The marked byte is (5 + 4) * 4 = 36. It lies off the middle column, in one channel only, so a
  // mirrored picture or swapped channels would show.
  rgba[(1 * 5 + 4) * 4 + 0] = 200;  // row 1 from the top, column 4
  WritePng(path, 5, 3, rgba);
  PngPicture back = LoadPng(path);
  EXPECT_EQ(back.width, 5);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.rgba, rgba);
  EXPECT_THROW(WritePng("/nonexistent-dir/x.png", 5, 3, rgba), std::runtime_error);
  // 4 x 3 pixels need 48 bytes, but the buffer holds 60.
  EXPECT_THROW(WritePng(path, 4, 3, rgba), std::invalid_argument);
}
}  // namespace
