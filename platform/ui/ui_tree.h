// The UI objects in drawing order: canvases by sortingOrder (then creation order), each
// canvas's subtree depth-first. Only active objects with a RectTransform are listed.
#pragma once

#include <vector>

#include "platform/math/vecmath.h"
#include "platform/render/rect.h"
#include "platform/ui/canvas.h"

class GameObject;
class RectTransform;

struct UiNode {
  GameObject* object;
  RectTransform* rect;
  const Canvas* canvas;
  float scale;  // picture pixels per canvas pixel
  Rect area;    // the canvas's part of the picture (picture pixels)

  Vector2 canvasSize() const { return Vector2{area.width, area.height} / scale; }
  // The object's rectangle in picture pixels (lower left corner, y up).
  Rect PictureRect() const;
};

// The canvases drawn in `view` and their objects. Borrowed pointers, valid until objects change.
std::vector<UiNode> CollectUi(const UiView& view);
// The eye pass of a picture not seen through a lens.
inline std::vector<UiNode> CollectUi(Vector2 pictureSize) { return CollectUi(UiView{pictureSize}); }
