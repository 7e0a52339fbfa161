// Pictures of the running game as PNG files. The GL context (headless EGL, or the window's)
// is the caller's; in headless runs PictureMaker creates its own on first use, so that runs
// without screenshots never start GL.
#pragma once

#include <memory>
#include <string>
#include <vector>

class GlRenderer;
class HeadlessContext;

class PictureMaker {
 public:
  // Uses the renderer of a window (borrowed; its context must be current when called).
  explicit PictureMaker(GlRenderer* windowRenderer = nullptr);
  ~PictureMaker();

  // Paints the view at width x height and writes it to `path`. Throws std::runtime_error
  // when GL cannot be started or the file cannot be written.
  void Write(const std::string& path, int width, int height, bool stereo);
  // The RGBA bytes (rows from the top) of the view at that size.
  std::vector<uint8_t> Capture(int width, int height, bool stereo);

 private:
  GlRenderer& Renderer();
  GlRenderer* window_;
  std::unique_ptr<HeadlessContext> context_;
  std::unique_ptr<GlRenderer> own_;
};
