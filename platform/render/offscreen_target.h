// A framebuffer object with colour and depth of a fixed size, for pictures without a window.
// Needs a current GL context for its whole life.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/color.h"

class OffscreenTarget {
 public:
  // Sizes below 1 throw std::invalid_argument; an incomplete framebuffer std::runtime_error.
  OffscreenTarget(int width, int height);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // Binds it for drawing (and reading).
  void Bind();
  // RGBA bytes, rows from the top of the picture (as in image files).
  std::vector<uint8_t> ReadPixels() const;

 private:
  int width_, height_;
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;
};

// Reads the pixel (x right, y down from the top) out of ReadPixels' bytes.
Color32 PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y);
