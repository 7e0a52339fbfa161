/*
 * Paints the turf, net, ball, shadow and stands pixel by pixel from formulas. Each texture
 * function keeps its result in a function-local static and passes a drawing closure to Made, which
 * stores it until the pixels are wanted, so a closure must own or compute whatever it uses. The
 * ball's colours come from FaceOf, which compares a direction with 32 face planes worked out once.
 * The grass and stadium pictures end in extra rows of flat colour that the header's uv constants
 * point into, so row counts, painting and constants must change together.
 */
#include "scenes/pitch_textures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace PitchTextures {
namespace {
constexpr float kPi = 3.14159265358979f;

// A fixed hash of two integers to [0, 1): the same pictures in every run.
float Hash(int x, int y) {
  // Unsigned arithmetic, so the products wrap in a defined way, for negative coordinates too.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // Keeps 24 bits, which a float holds exactly; dividing by 2^24 then stays below 1, so callers
  // can scale the result to an array index.
  return static_cast<float>((h ^ (h >> 16)) & 0xffffffu) / static_cast<float>(0x1000000);
}

Color32 ToByte(float r, float g, float b, float a = 1.f) { return ToColor32(Color{r, g, b, a}); }

// A texture whose pixels `draw` works out when they are first read (headless runs never do).
std::shared_ptr<Texture2D> Made(int w, int h, std::function<std::vector<Color32>()> draw,
                                FilterMode filter, TextureWrapMode wrap) {
  auto t = Texture2D::CreateLazy(
      w, h, [draw = std::move(draw)](Texture2D& tex) { tex.SetPixels32(draw()); }, true);
  t->filterMode = filter;
  t->wrapMode = wrap;
  return t;
}

// The faces of a truncated icosahedron: centre directions and the distance of each face's
// plane from the centre (edge 1/3 of the icosahedron's).
struct BallFaces {
  // Pentagons must fill the first twelve places and hexagons the other twenty, since callers tell
  // them apart by index alone.
  std::array<Vector3, 32> centre;
  std::array<float, 32> distance;
  static constexpr int kPentagons = 12;  // the first twelve
};

BallFaces MakeBallFaces() {
  const float p = (1.f + std::sqrt(5.f)) / 2.f;
  std::vector<Vector3> ico;
  // The 12 corners are (0, ±1, ±p) and its cyclic shifts, which makes every edge 2 long; the edge
  // search below depends on that length.
  for (float a : {-1.f, 1.f})
    for (float b : {-p, p}) {
      ico.push_back({0, a, b});
      ico.push_back({a, b, 0});
      ico.push_back({b, 0, a});
    }
  std::vector<Vector3> corners;  // two on each edge (length 2) of the icosahedron
  for (size_t i = 0; i < ico.size(); ++i)
    for (size_t j = i + 1; j < ico.size(); ++j)
      if (std::fabs(glm::length(ico[i] - ico[j]) - 2.f) < 1e-3f) {
        // Cutting each of the 30 edges at a third and two thirds gives the 60 corners of the ball.
        corners.push_back(ico[i] + (ico[j] - ico[i]) / 3.f);
        corners.push_back(ico[i] + (ico[j] - ico[i]) * (2.f / 3.f));
      }
  BallFaces f{};
  size_t n = 0;
  for (const Vector3& v : ico) f.centre[n++] = glm::normalize(v);
  for (float x : {-1.f, 1.f})  // the dodecahedron's corners: the icosahedron's face centres
    for (float y : {-1.f, 1.f})
      for (float z : {-1.f, 1.f}) f.centre[n++] = glm::normalize(Vector3{x, y, z});
  for (float a : {-1.f / p, 1.f / p})
    for (float b : {-p, p}) {
      f.centre[n++] = glm::normalize(Vector3{0, b, a});
      f.centre[n++] = glm::normalize(Vector3{b, a, 0});
      f.centre[n++] = glm::normalize(Vector3{a, 0, b});
    }
  for (size_t i = 0; i < f.centre.size(); ++i) {
    float d = 0.f;
    // No corner lies beyond a face's plane, so the largest projection onto the face's direction is
    // that plane's distance: about 1.55 for pentagons and 1.51 for hexagons.
    for (const Vector3& c : corners) d = std::max(d, glm::dot(c, f.centre[i]));
    f.distance[i] = d;
  }
  return f;
}

const BallFaces& Faces() {
  static const BallFaces faces = MakeBallFaces();
  return faces;
}

// The face a direction meets (its index) and how near it lies to a seam (0 on one).
std::pair<int, float> FaceOf(const Vector3& d) {
  const BallFaces& f = Faces();
  float best = -1e9f, second = -1e9f;
  int face = 0;
  for (size_t i = 0; i < f.centre.size(); ++i) {
    // A ray along d meets a face's plane at distance / dot, so the largest inverse marks the plane
    // it reaches first, which is the face it leaves through. Dividing by the distance matters
    // because the two kinds of face lie at different depths.
    float s = glm::dot(d, f.centre[i]) / f.distance[i];
    if (s > best) {
      second = best;
      best = s;
      face = static_cast<int>(i);
    } else if (s > second) {
      second = s;
    }
  }
  // On a seam two faces score the same and this is 0; dividing by the best score makes it
  // independent of d's length.
  return {face, (best - second) / best};
}
}  // namespace

Vector2 GrassUv(float x, float z, float width, float length) {
  // The far edge maps to v = 640 / 644, where the white rows begin.
  return {x / width, z / length * kGrassRows / kGrassHeight};
}

std::shared_ptr<Texture2D> Grass(float width, float length, float goalLineFromStart) {
  // One slot only: a call with other dimensions replaces the texture, while holders of the earlier
  // one keep it alive through their shared_ptr.
  static std::shared_ptr<Texture2D> made;
  static std::array<float, 3> madeFor{};
  const std::array<float, 3> key{width, length, goalLineFromStart};
  if (made && madeFor == key) return made;
  // Captures by value because the closure may run long after this call has returned.
  auto draw = [width, length, goalLineFromStart] {
    std::vector<Color32> px(static_cast<size_t>(kGrassWidth) * kGrassHeight);
    for (int y = 0; y < kGrassHeight; ++y) {
      const float z = (static_cast<float>(y) + 0.5f) / kGrassRows * length;
      // floor, not truncation, keeps the stripes even behind the goal line: 1 m behind it gives
      // band -1, whereas truncation would give 0 and make that stripe double width. Odd negative
      // bands have remainder -1, so they still count as dark.
      const int band = static_cast<int>(std::floor((z - goalLineFromStart) / kStripe));
      const bool light = band % 2 == 0;
      for (int x = 0; x < kGrassWidth; ++x) {
        Color32& c = px[static_cast<size_t>(y) * kGrassWidth + static_cast<size_t>(x)];
        if (y >= kGrassRows) {
          c = ToByte(0.96f, 0.96f, 0.94f);
          continue;
        }
        // Brightness runs from 0.92 to just under 1.04: fine grain for each pixel plus a weaker
        // shade shared by blocks of 8 by 8.
        const float n = 0.92f + 0.08f * Hash(x, y) + 0.04f * Hash(x / 8, y / 8);
        c = light ? ToByte(0.33f * n, 0.64f * n, 0.25f * n)
                  : ToByte(0.24f * n, 0.51f * n, 0.19f * n);
      }
    }
    return px;
  };
  made = Made(kGrassWidth, kGrassHeight, draw, FilterMode::Bilinear, TextureWrapMode::Clamp);
  madeFor = key;
  return made;
}

std::shared_ptr<Texture2D> Net() {
  constexpr int kSize = 16;
  static const std::shared_ptr<Texture2D> made = Made(
      kSize, kSize,
      [] {
        std::vector<Color32> px(kSize * kSize);
        for (int y = 0; y < kSize; ++y)
          for (int x = 0; x < kSize; ++x) {
            // Cords on two edges are enough, as the next repeat closes the other two. Two of 16
            // pixels over 0.12 m make a cord 0.015 m thick. Holes keep the cord's colour at zero
            // alpha, so filtering does not darken the edges.
            const bool cord = x < 2 || y < 2;
            px[static_cast<size_t>(y * kSize + x)] = ToByte(0.97f, 0.97f, 0.97f, cord ? 1.f : 0.f);
          }
        return px;
      },
      FilterMode::Bilinear, TextureWrapMode::Repeat);
  return made;
}

bool OnPentagon(const Vector3& direction) {
  return FaceOf(glm::normalize(direction)).first < BallFaces::kPentagons;
}

std::shared_ptr<Texture2D> Football() {
  constexpr int kW = 512, kH = 256;
  static const std::shared_ptr<Texture2D> made = Made(
      kW, kH,
      [] {
        std::vector<Color32> px(kW * kH);
        for (int y = 0; y < kH; ++y) {
          // Row 0 lies next to the -y pole; the half pixel samples the middle of each row.
          const float lat = -kPi / 2 + kPi * (static_cast<float>(y) + 0.5f) / kH;
          for (int x = 0; x < kW; ++x) {
            const float lon = 2 * kPi * (static_cast<float>(x) + 0.5f) / kW;
            const Vector3 d{std::cos(lat) * std::cos(lon), std::sin(lat),
                            std::cos(lat) * std::sin(lon)};
            const auto [face, edge] = FaceOf(d);
            float v = face < BallFaces::kPentagons ? 0.08f : 0.96f;
            // Tested after the panel colour so that the grey seam covers both neighbours' edges.
            if (edge < 0.012f) v = 0.45f;
            px[static_cast<size_t>(y * kW + x)] = ToByte(v, v, v);
          }
        }
        return px;
      },
      FilterMode::Bilinear, TextureWrapMode::Repeat);
  return made;
}

std::shared_ptr<Texture2D> Shadow() {
  constexpr int kSize = 64;
  static const std::shared_ptr<Texture2D> made = Made(
      kSize, kSize,
      [] {
        std::vector<Color32> px(kSize * kSize);
        for (int y = 0; y < kSize; ++y)
          for (int x = 0; x < kSize; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
            const float r = std::min(std::sqrt(dx * dx + dy * dy), 1.f);
            const float t = std::clamp((r - 0.3f) / 0.7f, 0.f, 1.f);
            // Alpha stays 0.6 out to r = 0.3, then eases smoothly to 0 at r = 1: at r = 0.65, t is
            // 0.5 and alpha 0.3. The corners, capped at r = 1, are fully clear.
            const float a = 0.6f * (1.f - t * t * (3 - 2 * t));
            px[static_cast<size_t>(y * kSize + x)] = ToByte(0.02f, 0.05f, 0.02f, a);
          }
        return px;
      },
      FilterMode::Bilinear, TextureWrapMode::Clamp);
  return made;
}

std::shared_ptr<Texture2D> Stadium() {
  static const std::shared_ptr<Texture2D> made = Made(
      kCrowdWidth, kStadiumHeight,
      [] {
        const std::array<Color32, 7> shirts = {
            ToByte(0.8f, 0.12f, 0.1f),  ToByte(0.85f, 0.15f, 0.12f), ToByte(0.95f, 0.95f, 0.95f),
            ToByte(0.15f, 0.25f, 0.7f), ToByte(0.95f, 0.55f, 0.1f),  ToByte(0.2f, 0.2f, 0.22f),
            ToByte(0.75f, 0.1f, 0.1f)};
        const std::array<Color32, 4> heads = {
            ToByte(0.85f, 0.68f, 0.55f), ToByte(0.6f, 0.42f, 0.3f), ToByte(0.35f, 0.24f, 0.17f),
            ToByte(0.25f, 0.18f, 0.12f)};
        std::vector<Color32> px(static_cast<size_t>(kCrowdWidth) * kStadiumHeight);
        for (int y = 0; y < kStadiumHeight; ++y)
          for (int x = 0; x < kCrowdWidth; ++x) {
            Color32& c = px[static_cast<size_t>(y * kCrowdWidth + x)];
            // The left half is the boards' blue and the right half concrete; kBoardUv and
            // kConcreteUv point to the middle of each.
            if (y >= kCrowdRows) {
              c = x < kCrowdWidth / 2 ? ToByte(0.15f, 0.2f, 0.5f) : ToByte(0.58f, 0.58f, 0.6f);
              continue;
            }
            // A tier is three rows (step, shirts, heads) and a seat two pixels wide, giving 22
            // tiers of 128 seats.
            const int tier = y / 3, seat = x / 2;
            // Shared by a seat's shirt and head rows, so an empty seat is empty in both.
            const float pick = Hash(seat, tier);
            if (y % 3 == 0 || pick > 0.93f) {  // the step, or an empty seat
              c = y % 3 == 0 ? ToByte(0.5f, 0.5f, 0.52f) : ToByte(0.12f, 0.16f, 0.35f);
            } else if (y % 3 == 1) {
              // Occupied seats have pick up to 0.93, and 0.93 * 7.5 is just under 7, so all seven
              // shirts occur.
              c = shirts[static_cast<size_t>(pick * 7.5f) % shirts.size()];
            } else {
              // The swapped arguments give a hash separate from `pick`, so head and shirt colours
              // are not tied together. Odd pixels leave a dark gap between heads.
              c = x % 2 == 0 ? heads[static_cast<size_t>(Hash(tier, seat) * 4) % heads.size()]
                             : ToByte(0.3f, 0.3f, 0.33f);
            }
          }
        return px;
      },
      FilterMode::Point, TextureWrapMode::Clamp);
  return made;
}

}  // namespace PitchTextures
