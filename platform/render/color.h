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

// Channel-wise conversions; floats are clamped to 0..1 and rounded.
Color32 ToColor32(const Color& c);
Color ToColor(const Color32& c);
