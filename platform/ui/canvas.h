// A screen-space UI root: its RectTransform children are laid out over the canvas's area of
// the picture and drawn over the 3D view in sortingOrder (lower first), then in hierarchy order.
// scaleFactor turns canvas pixels into picture pixels (area size / scaleFactor is the canvas
// size).
//
// Where a canvas lies (`space`): the game's screens are laid out in the part of each eye's
// picture that a viewer's lens shows when the picture is seen through one (LensArea), so that
// nothing sits in the corners the lenses cut; a few cover the whole eye's picture (the fade to
// black); the desktop's own overlays (the keys' help) are drawn once over the whole window.
#pragma once

#include "platform/engine/component.h"
#include "platform/math/vecmath.h"
#include "platform/render/rect.h"

enum class CanvasSpace {
  Lens,    // the lens's part of each eye's picture (the whole eye's picture without lenses)
  Eye,     // the whole of each eye's picture
  Window,  // once over the whole window, after both eyes
};

// The picture a canvas is laid out for: one eye's picture (the whole window in the mono view),
// or the whole window for the Window canvases.
struct UiView {
  Vector2 picture;           // picture pixels
  bool throughLens = false;  // the picture is seen through a viewer's lens
  bool window = false;       // the pass of the Window canvases
};

class Canvas : public Component {
 public:
  std::string ClassName() const override { return "Canvas"; }
  int sortingOrder = 0;
  float scaleFactor = 1.f;
  // When set, canvas pixels follow the picture so that the picture's height is this many
  // canvas pixels (the scale factor is then picture height / referenceHeight).
  float referenceHeight = 0.f;
  CanvasSpace space = CanvasSpace::Lens;

  // Canvas pixels per picture pixel for a picture of that size, and the canvas size.
  float ScaleFor(Vector2 pictureSize) const;
  Vector2 SizeFor(Vector2 pictureSize) const { return pictureSize / ScaleFor(pictureSize); }

  // Whether the canvas is drawn in that pass, and the part of the picture it is laid out in
  // (picture pixels, lower left corner).
  bool DrawnIn(const UiView& view) const { return (space == CanvasSpace::Window) == view.window; }
  Rect AreaIn(const UiView& view) const;

  // The part of an eye's picture a lens shows whole: the largest rectangle of the picture's
  // proportions inside the ellipse that fills the picture (each side 1/sqrt(2) of it), centred.
  static Rect LensArea(Vector2 eyePicture);
};
