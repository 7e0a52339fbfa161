/*
 * Works out a canvas's scale and its area within a picture, which shrinks to LensArea only for
 * Lens canvases seen through a lens.
 */
#include "platform/ui/canvas.h"

float Canvas::ScaleFor(Vector2 pictureSize) const {
  // A picture 1080 high with referenceHeight 540 gives 2, whatever scaleFactor says.
  if (referenceHeight > 0.f && pictureSize.y > 0.f) return pictureSize.y / referenceHeight;
  return scaleFactor > 0.f ? scaleFactor : 1.f;
}

Rect Canvas::AreaIn(const UiView& view) const {
  if (space == CanvasSpace::Lens && view.throughLens) return LensArea(view.picture);
  return {0.f, 0.f, view.picture.x, view.picture.y};
}

Rect Canvas::LensArea(Vector2 eyePicture) {
  constexpr float kSide = 0.70710678f;
  const Vector2 size = eyePicture * kSide;
  const Vector2 corner = (eyePicture - size) * 0.5f;
  return {corner.x, corner.y, size.x, size.y};
}
