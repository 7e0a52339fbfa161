/*
 * Picks a scale that stays positive, so SizeFor has no zero to divide by.
 */
#include "platform/ui/canvas.h"

float Canvas::ScaleFor(Vector2 pictureSize) const {
  if (referenceHeight > 0.f && pictureSize.y > 0.f) return pictureSize.y / referenceHeight;
  return scaleFactor > 0.f ? scaleFactor : 1.f;
}
