/*
 * Draws the camera's scene, or a plain colour when there is no main camera, and the UI on top,
 * once for the whole picture or once for each half with the eye moved sideways.
 */
#include "app/window/view_painter.h"

#include "platform/render/camera.h"
#include "platform/ui/ui_painter.h"

namespace {
void PaintEye(GlRenderer& renderer, Viewport vp, float eyeOffset) {
  if (Camera* cam = Camera::main())
    renderer.DrawScene(*cam, vp, eyeOffset);
  else
    renderer.Clear(vp, kNoCameraColor);
  // The UI comes after the scene so that it lies over it. It gets no eye offset.
  PaintUi(renderer, vp);
}
}  // namespace

void PaintView(GlRenderer& renderer, Viewport picture, bool stereo) {
  if (!stereo) {
    PaintEye(renderer, picture, 0.f);
    return;
  }
  // The right half takes what is left, so an odd width loses no column: 1281 splits into 640 and
  // 641.
  const int half = picture.width / 2;
  Camera* cam = Camera::main();
  // The fallback has no visible effect, as PaintEye uses the offset only with a camera.
  const float sep = cam ? cam->stereoSeparation : 0.064f;
  PaintEye(renderer, {picture.x, picture.y, half, picture.height}, -sep / 2);
  PaintEye(renderer, {picture.x + half, picture.y, picture.width - half, picture.height}, sep / 2);
}
