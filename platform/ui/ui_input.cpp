#include "platform/ui/ui_input.h"

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_tree.h"

namespace UiInput {

bool Press(std::string_view objectName) {
  if (!Engine::HasCurrent()) return false;
  for (GameObject* go : Engine::Current().objects()) {
    if (!go || !go->activeInHierarchy() || go->name != objectName) continue;
    Selectable* s = go->GetComponent<Selectable>();
    if (!s || !s->isActiveAndEnabled()) {
      for (Selectable* c : go->GetComponentsInChildren<Selectable>())
        if (c->isActiveAndEnabled()) {
          s = c;
          break;
        }
    }
    if (s) return s->Press();
  }
  return false;
}

Selectable* HitTest(Vector2 pixel, Vector2 pictureSize) {
  Selectable* hit = nullptr;
  for (const UiNode& n : CollectUi(pictureSize)) {
    Vector2 canvasSize = pictureSize / n.scale;
    Vector2 p{pixel.x / n.scale, canvasSize.y - pixel.y / n.scale};
    if (!n.rect->WorldRect(canvasSize).Contains(p)) continue;
    // Later nodes are drawn on top. A hit goes to the nearest pressable element in the
    // object or its parents (a button's label presses the button); a graphic with no such
    // element hides what is below it.
    Selectable* s = n.object->GetComponentInParent<Selectable>();
    Graphic* g = n.object->GetComponent<Graphic>();
    bool catches =
        (g && g->raycastTarget && g->isActiveAndEnabled()) || n.object->GetComponent<Selectable>();
    if (!catches) continue;
    hit = (s && s->isActiveAndEnabled()) ? s : nullptr;
  }
  return hit;
}

bool ClickAt(Vector2 pixel, Vector2 pictureSize) {
  Selectable* s = HitTest(pixel, pictureSize);
  return s && s->Press();
}

}  // namespace UiInput
