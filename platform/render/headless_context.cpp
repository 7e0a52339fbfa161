/*
 * Brings up an OpenGL context through EGL with no surface attached. The constructor goes step by
 * step from display to initialisation, API choice, config and context, then calls MakeCurrent;
 * each step needs the one before. Impl keeps the two handles that MakeCurrent and the destructor
 * use.
 */
#include "platform/render/headless_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <stdexcept>

#include "platform/render/gl.h"

struct HeadlessContext::Impl {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
};

namespace {
[[noreturn]] void Fail(const char* what) {
  char text[128];
  std::snprintf(text, sizeof text, "headless GL: %s failed (EGL error 0x%x)", what,
                static_cast<unsigned>(eglGetError()));
  throw std::runtime_error(text);
}
}  // namespace

HeadlessContext::HeadlessContext() : impl_(std::make_unique<Impl>()) {
  // This is an extension function, so it is looked up at run time and may be absent.
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) Fail("eglGetPlatformDisplayEXT");
  impl_->display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (impl_->display == EGL_NO_DISPLAY) Fail("the surfaceless display");
  EGLint major = 0, minor = 0;
  if (!eglInitialize(impl_->display, &major, &minor)) Fail("eglInitialize");
  // EGL creates OpenGL ES contexts by default; this has to come before eglCreateContext.
  if (!eglBindAPI(EGL_OPENGL_API)) Fail("eglBindAPI");
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                  EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  eglChooseConfig(impl_->display, configAttribs, &config, 1, &count);
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                   3,
                                   EGL_CONTEXT_MINOR_VERSION,
                                   3,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                   EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                   EGL_NONE};
  // Without a matching config the context is requested with none, which works where EGL supports
  // configless contexts.
  impl_->context = eglCreateContext(impl_->display, count > 0 ? config : EGL_NO_CONFIG_KHR,
                                    EGL_NO_CONTEXT, contextAttribs);
  if (impl_->context == EGL_NO_CONTEXT) {
    eglTerminate(impl_->display);
    Fail("eglCreateContext (OpenGL 3.3 core)");
  }
  MakeCurrent();
}

HeadlessContext::~HeadlessContext() {
  // A context that is still current would only be marked for deletion, so it is released first.
  eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(impl_->display, impl_->context);
  eglTerminate(impl_->display);
  eglReleaseThread();  // the thread's EGL state, which eglTerminate leaves behind
}

void HeadlessContext::MakeCurrent() {
  // With no surfaces there is no default framebuffer to draw into.
  if (!eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl_->context))
    Fail("eglMakeCurrent");
}

std::string HeadlessContext::Description() const {
  auto text = [](GLenum e) {
    const auto* s = reinterpret_cast<const char*>(glGetString(e));
    // glGetString returns null on error, and a std::string must not be built from null.
    return std::string(s ? s : "?");
  };
  return text(GL_RENDERER) + ", " + text(GL_VERSION);
}
