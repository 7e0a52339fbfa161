// An OpenGL 3.3 core context without any display: EGL on Mesa's surfaceless platform
// (llvmpipe when there is no GPU). It draws only into framebuffer objects.
#pragma once

#include <memory>
#include <string>

class HeadlessContext {
 public:
  // Creates the context and makes it current on this thread; throws std::runtime_error
  // (with EGL's reason) when that is not possible.
  HeadlessContext();
  ~HeadlessContext();
  HeadlessContext(const HeadlessContext&) = delete;
  HeadlessContext& operator=(const HeadlessContext&) = delete;

  void MakeCurrent();
  // GL_RENDERER and GL_VERSION, e.g. "llvmpipe (LLVM 15.0.6, 256 bits), 4.5 (Core Profile) Mesa".
  std::string Description() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
