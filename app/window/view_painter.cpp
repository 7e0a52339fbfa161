/*
 * Draws the camera's view and the UI for one eye or two, and maps a window pixel back to the eye
 * that shows it. PaintView() and EyeUnder() must split the picture alike, or clicks would miss
 * what is drawn.
 */
#include "app/window/view_painter.h"

#include "platform/render/camera.h"
#include "platform/ui/ui_painter.h"
#include "platform/vr/vr_runtime.h"

namespace {
void PaintEye(GlRenderer& renderer, Viewport vp, float eyeOffset, bool lens) {
  if (Camera* cam = Camera::main())
    renderer.DrawScene(*cam, vp, eyeOffset);
  else
    renderer.Clear(vp, kNoCameraColor);
  PaintUi(renderer, vp, lens);
}
}  // namespace

bool SeenThroughLens() { return !Camera::developerView() && VrRuntime::DisplayEnabled(); }

void PaintView(GlRenderer& renderer, Viewport picture, bool stereo) {
  renderer.DrawCameraTargets();  // what boards in the scene show, before the eyes see them
  const bool lens = SeenThroughLens();
  if (!stereo) {
    PaintEye(renderer, picture, 0.f, lens);
  } else {
    const int half = picture.width / 2;
    Camera* cam = Camera::main();
    const float sep = cam ? cam->stereoSeparation : 0.064f;
    PaintEye(renderer, {picture.x, picture.y, half, picture.height}, -sep / 2, lens);
    // The right eye takes the odd pixel: a width of 1281 splits into 640 and 641.
    PaintEye(renderer, {picture.x + half, picture.y, picture.width - half, picture.height}, sep / 2,
             lens);
  }
  // Painted last and across the full width, so it covers both eyes.
  PaintUi(renderer, picture, false, true);
}

EyeAt EyeUnder(Vector2 pixel, Vector2 picture, bool stereo) {
  const bool lens = SeenThroughLens();
  if (!stereo) return {UiView{picture, lens}, pixel};
  // Rounds down as PaintView() does: at width 1281, pixel 640 is the right eye's column 0.
  const float half = static_cast<float>(static_cast<int>(picture.x) / 2);
  if (pixel.x < half) return {UiView{{half, picture.y}, lens}, pixel};
  return {UiView{{picture.x - half, picture.y}, lens}, {pixel.x - half, pixel.y}};
}
