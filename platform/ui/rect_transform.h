// The screen rectangle of a UI object, anchored to its parent's rectangle (or, at the top,
// to its canvas = the whole picture). Units are canvas pixels; y grows upwards, (0, 0) is
// the lower left corner of the parent. Every UI element needs one on its object.
//
// With anchors a0 = anchorMin, a1 = anchorMax and parent rectangle P:
//   corners of the anchor box: P.min + a0 * P.size and P.min + a1 * P.size;
//   size = (anchor box size) + sizeDelta;
//   the pivot point (pivot share of the own rectangle) lies at the anchor box's pivot point
//   shifted by anchoredPosition.
#pragma once

#include "platform/engine/component.h"
#include "platform/math/vecmath.h"
#include "platform/render/rect.h"

class RectTransform : public Component {
 public:
  std::string ClassName() const override { return "RectTransform"; }

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0.f, 0.f};
  Vector2 sizeDelta{100.f, 100.f};

  // Anchors all four at one point (0..1 of the parent), size in pixels.
  void Place(Vector2 anchor, Vector2 position, Vector2 size);
  // Fills the parent, inset by `margin` pixels on every side.
  void Stretch(float margin = 0.f);

  // This rectangle in canvas pixels for a canvas of the given size (the parent chain up
  // to the nearest Canvas is followed; objects without RectTransform are passed through).
  Rect WorldRect(Vector2 canvasSize) const;
};
