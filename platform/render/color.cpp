#include "platform/render/color.h"

#include <algorithm>

namespace {
// Rounded to the nearest (halves up); the value is never negative here, so adding a half and
// truncating is the same as std::lround, without its call.
uint8_t To8(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
}  // namespace

Color32 ToColor32(const Color& c) { return {To8(c.r), To8(c.g), To8(c.b), To8(c.a)}; }

Color ToColor(const Color32& c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }
