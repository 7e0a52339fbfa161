// What the pitch looks like from the player's eyes, drawn headless: the markings, the round
// white posts, the see-through net, the mown stripes, the sky over the stands, the football's
// panels and its shadow on the grass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/light.h"
#include "scenes/pitch.h"
#include "scenes/pitch_textures.h"
#include "scenes/player_rig.h"
#include "tests/platform/render/gl_fixture.h"

namespace {
using namespace PitchLayout;

int Sum(Color32 c) { return c.r + c.g + c.b; }
bool White(Color32 c) { return c.r > 190 && c.g > 190 && c.b > 190; }
bool Green(Color32 c) { return c.g > c.r + 30 && c.g > c.b + 30; }

class PitchLook : public GlFixture {
 protected:
  static constexpr int kW = 640, kH = 480;
  void SetUp() override {
    GlFixture::SetUp();
    target = std::make_unique<OffscreenTarget>(kW, kH);
    GameObject* sun = GameObject::Create("Directional Light");
    sun->transform()->SetRotation(Quat::Euler(50, -30, 0));
    sun->AddComponent<Light>();
    Pitch::Build();
    eye = MakeCamera();
    eye->clearFlags = CameraClearFlags::Skybox;
    eye->backgroundColor = {0.19f, 0.30f, 0.47f, 1.f};
    eye->transform()->SetPosition({0, kGrassY + 1.65f, kPlayerZ});
    eye->transform()->LookAt(Vector3{0, kGrassY + 1.f, kGoalLineZ});
  }
  std::vector<uint8_t> Picture() {
    target->Bind();
    renderer->DrawScene(*eye, {0, 0, kW, kH});
    return target->ReadPixels();
  }
  Color32 At(const std::vector<uint8_t>& px, Vector3 world) const {
    Vector3 s = eye->WorldToScreenPoint(world, kW, kH);
    return PixelAt(px, kW, static_cast<int>(s.x), static_cast<int>(s.y));
  }
  // Whether a pixel within `r` of where `world` shows passes `test` (thin lines).
  template <class Test>
  bool Near(const std::vector<uint8_t>& px, Vector3 world, Test test, int r = 2) const {
    Vector3 s = eye->WorldToScreenPoint(world, kW, kH);
    for (int y = static_cast<int>(s.y) - r; y <= static_cast<int>(s.y) + r; ++y)
      for (int x = static_cast<int>(s.x) - r; x <= static_cast<int>(s.x) + r; ++x)
        if (x >= 0 && y >= 0 && x < kW && y < kH && test(PixelAt(px, kW, x, y))) return true;
    return false;
  }
  Camera* eye = nullptr;
};

TEST_F(PitchLook, WhiteMarkingsOnMownStripes) {
  const auto px = Picture();
  const float g = kGrassY;
  // In front of the player: the goal line wide of the goal, the goal area's front and a side.
  for (Vector3 line : {Vector3{5, g, kGoalLineZ}, Vector3{0, g, kGoalLineZ + 5.5f},
                       Vector3{-3, g, kGoalLineZ + 5.5f}}) {
    EXPECT_TRUE(Near(px, line, White)) << line.x << "," << line.z;
    EXPECT_FALSE(Near(px, line + Vector3{0, 0, 0.6f}, White)) << "only the line is white";
  }
  // Between the lines: grass, lighter in one band than in the next.
  const float stripe = PitchTextures::kStripe;
  const Color32 first = At(px, {-2, g, kGoalLineZ + stripe * 1.5f});
  const Color32 second = At(px, {-2, g, kGoalLineZ + stripe * 0.5f});
  EXPECT_TRUE(Green(first));
  EXPECT_TRUE(Green(second));
  EXPECT_GT(std::abs(first.g - second.g), 12) << "two greens";
  const Color32 sameBand = At(px, {2, g, kGoalLineZ + stripe * 1.5f});
  EXPECT_LT(std::abs(first.g - sameBand.g), 12);
}

TEST_F(PitchLook, RoundWhitePostsAndANetToSeeThrough) {
  const auto px = Picture();
  const float mid = kGrassY + Pitch::kGoalHeight / 2;
  const float postX = Pitch::kGoalHalfWidth + Pitch::kPostThickness / 2;
  for (float x : {postX, -postX}) {
    const Color32 c = At(px, {x, mid, kGoalLineZ});
    EXPECT_TRUE(White(c)) << x << ": " << +c.r << "," << +c.g << "," << +c.b;
  }
  // Round: the post's edge, turned from the light, is darker than its middle.
  const Vector3 s = eye->WorldToScreenPoint({postX, mid, kGoalLineZ}, kW, kH);
  int lo = 255 * 3, hi = 0;
  for (int x = static_cast<int>(s.x) - 3; x <= static_cast<int>(s.x) + 3; ++x) {
    const Color32 c = PixelAt(px, kW, x, static_cast<int>(s.y));
    if (!White(c) && Sum(c) < 500) continue;  // past the post
    lo = std::min(lo, Sum(c));
    hi = std::max(hi, Sum(c));
  }
  EXPECT_GT(hi, lo) << "shaded across";
  // The back of the net: cords and, between them, what lies behind it.
  const Vector3 a = eye->WorldToScreenPoint({-2, kGrassY + 1.6f, kGoalLineZ - 2}, kW, kH);
  const Vector3 b = eye->WorldToScreenPoint({2, kGrassY + 0.6f, kGoalLineZ - 2}, kW, kH);
  // Against the same view without the back net: the cords brighten some pixels a lot, and
  // most stay nearer to what lies behind than to the white of a solid board.
  GameObject::Find("Goal/Net")->SetActive(false);
  const auto bare = Picture();
  int cords = 0, holes = 0;
  for (int y = static_cast<int>(std::min(a.y, b.y)); y < static_cast<int>(std::max(a.y, b.y)); ++y)
    for (int x = static_cast<int>(std::min(a.x, b.x)); x < static_cast<int>(std::max(a.x, b.x));
         ++x) {
      const int behind = Sum(PixelAt(bare, kW, x, y));
      const int change = std::abs(Sum(PixelAt(px, kW, x, y)) - behind);
      cords += change > 90;
      holes += change < (3 * 242 - behind) / 2;
    }
  EXPECT_GT(cords, 10);
  EXPECT_GT(holes, cords) << "mostly see-through";
}

TEST_F(PitchLook, SkyAboveTheStandsAndACrowdInColours) {
  const auto px = Picture();
  const Color32 top = PixelAt(px, kW, kW / 2, 0);
  EXPECT_GT(top.b, top.r + 30) << "blue sky at the top";
  // The stand behind the goal: many colours in a small patch.
  const Vector3 a = eye->WorldToScreenPoint({-6, kGrassY + 6, kGoalLineZ - 16}, kW, kH);
  int colourful = 0;
  for (int x = static_cast<int>(a.x); x < static_cast<int>(a.x) + 40; ++x) {
    const Color32 c = PixelAt(px, kW, x, static_cast<int>(a.y));
    const int spread = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
    colourful += spread > 60;
  }
  EXPECT_GT(colourful, 4) << "shirts";
}

TEST_F(PitchLook, FootballShowsItsPanelsAndLeavesAShadow) {
  const Vector3 at{0, kGrassY + 0.6f, kBallSpotZ - 4};
  GameObject* ball = Pitch::BallTemplate().Instantiate(at, Quat::identity);
  engine.Frame(1.0 / 60);  // the shadow's script places it under the ball
  auto px = Picture();
  const Vector3 c = eye->WorldToScreenPoint(at, kW, kH);
  int dark = 0, bright = 0;
  for (int y = static_cast<int>(c.y) - 3; y <= static_cast<int>(c.y) + 3; ++y)
    for (int x = static_cast<int>(c.x) - 3; x <= static_cast<int>(c.x) + 3; ++x) {
      const int v = Sum(PixelAt(px, kW, x, y));
      dark += v < 150;
      bright += v > 400;
    }
  EXPECT_GT(dark, 2) << "black panels";
  EXPECT_GT(bright, 2) << "white panels";
  // Under the ball the grass is darker than beside it.
  const Color32 under = At(px, {0, kGrassY, at.z});
  const Color32 beside = At(px, {0.6f, kGrassY, at.z});
  EXPECT_TRUE(Green(beside));
  EXPECT_LT(under.g + 25, beside.g) << "the shadow";
  // Turning the ball turns its panels with it.
  ball->transform()->Rotate({0, 0, 31});
  const auto turned = Picture();
  int changed = 0;
  for (int y = static_cast<int>(c.y) - 3; y <= static_cast<int>(c.y) + 3; ++y)
    for (int x = static_cast<int>(c.x) - 3; x <= static_cast<int>(c.x) + 3; ++x)
      changed += std::abs(Sum(PixelAt(px, kW, x, y)) - Sum(PixelAt(turned, kW, x, y))) > 100;
  EXPECT_GT(changed, 3) << "the spin shows";
}

TEST(FootballTexture, TwelveBlackPentagonsAmongTwentyWhiteHexagons) {
  const float p = (1.f + std::sqrt(5.f)) / 2.f;
  int pentagons = 0, hexagons = 0;
  for (float a : {-1.f, 1.f})
    for (float b : {-p, p})
      for (Vector3 d : {Vector3{0, a, b}, Vector3{a, b, 0}, Vector3{b, 0, a}})
        pentagons += PitchTextures::OnPentagon(d);
  for (float x : {-1.f, 1.f})
    for (float y : {-1.f, 1.f})
      for (float z : {-1.f, 1.f}) hexagons += !PitchTextures::OnPentagon({x, y, z});
  for (float a : {-1.f / p, 1.f / p})
    for (float b : {-p, p})
      for (Vector3 d : {Vector3{0, b, a}, Vector3{b, a, 0}, Vector3{a, 0, b}})
        hexagons += !PitchTextures::OnPentagon(d);
  EXPECT_EQ(pentagons, 12);
  EXPECT_EQ(hexagons, 20);
  // The picture agrees: at a pentagon's centre dark, at a hexagon's centre light.
  auto tex = PitchTextures::Football();
  auto texel = [&](Vector3 d) {
    d = glm::normalize(d);
    float lon = std::atan2(d.z, d.x) / (2 * 3.14159265f);
    if (lon < 0) lon += 1;
    const float lat = std::asin(d.y) / 3.14159265f + 0.5f;
    return tex->GetPixel(static_cast<int>(lon * tex->width()),
                         static_cast<int>(lat * tex->height()));
  };
  EXPECT_LT(texel({0, 1, p}).r, 0.2f);
  EXPECT_LT(texel({p, 0, -1}).r, 0.2f);
  EXPECT_GT(texel({1, 1, 1}).r, 0.8f);
  EXPECT_GT(texel({0, -p, -1 / p}).r, 0.8f);
}
}  // namespace
