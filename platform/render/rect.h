// An axis-aligned rectangle in pixels: lower left corner and size (y up).
#pragma once

#include "platform/math/vecmath.h"

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(Vector2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
};
