/*
 * Paints the game's view into an offscreen target and returns its pixels or writes them as a PNG.
 * Write goes through Capture, and Capture gets its renderer from Renderer(), which hands out the
 * window's or starts a headless one.
 */
#include "app/window/picture_maker.h"

#include "app/window/view_painter.h"
#include "platform/render/gl.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/headless_context.h"
#include "platform/render/offscreen_target.h"
#include "platform/render/png_writer.h"

PictureMaker::PictureMaker(GlRenderer* windowRenderer) : window_(windowRenderer) {}

PictureMaker::~PictureMaker() {
  // The own renderer is released with its own context current, since GL objects belong to a
  // context.
  if (context_) context_->MakeCurrent();
  own_.reset();
}

GlRenderer& PictureMaker::Renderer() {
  if (window_) return *window_;
  if (!context_) {
    context_ = std::make_unique<HeadlessContext>();
    // The context comes first, as a renderer has no GL to work with before one exists.
    own_ = std::make_unique<GlRenderer>();
  }
  context_->MakeCurrent();
  return *own_;
}

std::vector<uint8_t> PictureMaker::Capture(int width, int height, bool stereo) {
  GlRenderer& r = Renderer();
  OffscreenTarget target(width, height);
  target.Bind();
  PaintView(r, {0, 0, width, height}, stereo);
  std::vector<uint8_t> rgba = target.ReadPixels();
  // Back to the default framebuffer, so that a window sharing this renderer is not painted into
  // the target that ends here. The pixels have to be read before this.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return rgba;
}

void PictureMaker::Write(const std::string& path, int width, int height, bool stereo) {
  WritePng(path, width, height, Capture(width, height, stereo));
}
