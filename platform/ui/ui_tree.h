// The UI objects in drawing order: canvases by sortingOrder (then creation order), each
// canvas's subtree depth-first. Only active objects with a RectTransform are listed.
#pragma once

#include <vector>

#include "platform/math/vecmath.h"

class Canvas;
class GameObject;
class RectTransform;

struct UiNode {
  GameObject* object;
  RectTransform* rect;
  const Canvas* canvas;
  float scale;  // picture pixels per canvas pixel
};

// `pictureSize` in picture pixels. Borrowed pointers, valid until objects change.
std::vector<UiNode> CollectUi(Vector2 pictureSize);
