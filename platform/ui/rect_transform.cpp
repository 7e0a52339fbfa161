/*
 * Resolves anchored rectangles from the top down: WorldRect recurses to the nearest ancestor with
 * a RectTransform, then places its own box inside that result. Nothing is cached, so a call sees
 * the current anchors and parents.
 */
#include "platform/ui/rect_transform.h"

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"

void RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 size) {
  anchorMin = anchorMax = anchor;
  anchoredPosition = position;
  sizeDelta = size;
}

void RectTransform::Stretch(float margin) {
  anchorMin = {0.f, 0.f};
  anchorMax = {1.f, 1.f};
  anchoredPosition = {0.f, 0.f};
  // A margin of 10 in a 200-wide parent gives width 180; the default centred pivot splits the
  // missing 20 evenly.
  sizeDelta = {-2.f * margin, -2.f * margin};
}

Rect RectTransform::WorldRect(Vector2 canvasSize) const {
  Rect parentRect{0.f, 0.f, canvasSize.x, canvasSize.y};
  if (gameObject()->GetComponent<Canvas>()) return parentRect;
  {
    for (const Transform* p = transform()->parent(); p; p = p->parent()) {
      if (p->gameObject()->GetComponent<Canvas>()) break;
      if (const auto* rt = p->gameObject()->GetComponent<RectTransform>()) {
        parentRect = rt->WorldRect(canvasSize);
        break;
      }
    }
  }
  Vector2 pmin{parentRect.x, parentRect.y};
  Vector2 psize{parentRect.width, parentRect.height};
  Vector2 a0 = pmin + anchorMin * psize;
  Vector2 a1 = pmin + anchorMax * psize;
  Vector2 size = (a1 - a0) + sizeDelta;
  // With the defaults in a 640 x 480 parent, a0 and a1 are both (320, 240), so lower becomes (270,
  // 190).
  Vector2 pivotPoint = a0 + pivot * (a1 - a0) + anchoredPosition;
  Vector2 lower = pivotPoint - pivot * size;
  return {lower.x, lower.y, size.x, size.y};
}
