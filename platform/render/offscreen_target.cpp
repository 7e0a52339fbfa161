/*
 * Makes a framebuffer from an RGBA8 colour buffer and a packed depth-stencil buffer, then copies
 * what was drawn there back to memory with the top row first. The three GL names live from
 * constructor to destructor. PixelAt indexes the bytes that ReadPixels returns.
 */
#include "platform/render/offscreen_target.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/render/gl.h"

OffscreenTarget::OffscreenTarget(int width, int height) : width_(width), height_(height) {
  // Checked before any GL name is made, so a refused size leaves nothing to free.
  if (width < 1 || height < 1)
    throw std::invalid_argument("picture size " + std::to_string(width) + "x" +
                                std::to_string(height));
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glGenRenderbuffers(1, &color_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("offscreen framebuffer incomplete");
}

OffscreenTarget::~OffscreenTarget() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteRenderbuffers(1, &depth_);
  glDeleteRenderbuffers(1, &color_);
  glDeleteFramebuffers(1, &fbo_);
}

void OffscreenTarget::Bind() { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

std::vector<uint8_t> OffscreenTarget::ReadPixels() const {
  const size_t row = static_cast<size_t>(width_) * 4;
  std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height_));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  // Rows are packed without padding, matching `row`; the setting stays in the context afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint8_t> topDown(bottomUp.size());
  // GL delivers the bottom row first: with height 3, output row 0 is copied from row 2.
  for (int y = 0; y < height_; ++y)
    std::memcpy(topDown.data() + static_cast<size_t>(y) * row,
                bottomUp.data() + static_cast<size_t>(height_ - 1 - y) * row, row);
  return topDown;
}

Color32 PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y) {
  // With width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36. x and y must lie inside the
  // picture.
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}
