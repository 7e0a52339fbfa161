// Draws the scene's renderers from a camera, and flat rectangles and texts over it, into
// the framebuffer that is bound. Needs a current OpenGL 3.3 core context for its whole life
// (create, use and destroy it with the same context current). Not thread-safe.
#pragma once

#include <memory>
#include <string_view>

#include "platform/math/vecmath.h"
#include "platform/render/rect.h"
#include "platform/render/text_anchor.h"
#include "platform/render/texture2d.h"

class Camera;

struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;  // framebuffer pixels, y up from the bottom
};

class GlRenderer {
 public:
  // Compiles the shaders and uploads the shapes; throws std::runtime_error on failure.
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Clears the viewport with the camera's background colour and draws every enabled
  // renderer of every active object of the current engine on a layer the camera draws. `eyeOffset`
  // shifts the eye along the camera's right axis (stereo), metres.
  void DrawScene(const Camera& camera, Viewport vp, float eyeOffset = 0.f);
  void Clear(Viewport vp, Color c);
  // Draws every active and enabled camera that has a targetTexture into that texture (a
  // framebuffer of the texture's size kept for it), then binds back the framebuffer and the
  // viewport that were bound. Call once per picture, before the view.
  void DrawCameraTargets();

  // Flat drawing over the viewport, in viewport pixels (x right, y up from the lower left),
  // blended by alpha, without depth.
  void Begin2D(Viewport vp);
  void DrawRect(const Rect& r, Color c, const std::shared_ptr<Texture2D>& tex = nullptr);
  // Draws a text in the game's font with its anchor point at `at`; `lineHeight` in pixels;
  // `wrapWidth` > 0 breaks its lines at blanks to that many pixels. Returns the rectangle the
  // text block covers. Allocates nothing once it has drawn a text as long.
  Rect DrawText(std::string_view text, Vector2 at, TextAnchor anchor, float lineHeight, Color c,
                float wrapWidth = 0);
  void End2D();

  // Number of draw calls of the last DrawScene (benchmarks).
  int lastSceneDrawCalls() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
