// A screen-space UI root: its RectTransform children are laid out over the whole picture
// and drawn over the 3D view in sortingOrder (lower first), then in hierarchy order.
// scaleFactor turns canvas pixels into picture pixels (picture size / scaleFactor is the
// canvas size).
#pragma once

#include "platform/engine/component.h"
#include "platform/math/vecmath.h"

class Canvas : public Component {
 public:
  std::string ClassName() const override { return "Canvas"; }
  int sortingOrder = 0;
  float scaleFactor = 1.f;
  // When set, the canvas size follows the picture so that its height is this many canvas
  // pixels (the scale factor is then picture height / referenceHeight).
  float referenceHeight = 0.f;

  // Canvas pixels per picture pixel for a picture of that size, and the canvas size.
  float ScaleFor(Vector2 pictureSize) const;
  Vector2 SizeFor(Vector2 pictureSize) const { return pictureSize / ScaleFor(pictureSize); }
};
