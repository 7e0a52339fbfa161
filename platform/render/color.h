// 8-bit colours beside the engine's float `Color` (platform/math/vecmath.h), and a few named
// colours.
#pragma once

#include <cstdint>

#include "platform/math/vecmath.h"

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Color32&) const = default;
};

namespace Colors {
inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color black{0, 0, 0, 1};
inline constexpr Color red{1, 0, 0, 1};
inline constexpr Color green{0, 1, 0, 1};
inline constexpr Color blue{0, 0, 1, 1};
inline constexpr Color clear{0, 0, 0, 0};
}  // namespace Colors

// Channel-wise conversions; floats are clamped to 0..1 and rounded. ToColor32 is inline: the
// texture builders call it for every pixel.
Color ToColor(const Color32& c);

namespace ColorDetail {
// Rounded to the nearest (halves up); the value is never negative here, so adding a half and
// truncating is the same as std::lround, without its call.
inline uint8_t To8(float v) {
  const float clamped = v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
  return static_cast<uint8_t>(clamped * 255.f + 0.5f);
}
}  // namespace ColorDetail

inline Color32 ToColor32(const Color& c) {
  using ColorDetail::To8;
  return {To8(c.r), To8(c.g), To8(c.b), To8(c.a)};
}
