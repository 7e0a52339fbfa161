#include "platform/ui/ui_input.h"

#include "platform/engine/engine.h"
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

namespace {
// The pressable element under `pixel` among the canvases of one pass, and whether anything of
// theirs that catches a hit is there at all.
bool HitIn(const UiView& view, Vector2 pixel, Selectable*& hit) {
  bool caught = false;
  const Vector2 p{pixel.x, view.picture.y - pixel.y};
  for (const UiNode& n : CollectUi(view)) {
    if (!n.PictureRect().Contains(p)) continue;
    // Later nodes are drawn on top. A hit goes to the nearest pressable element in the
    // object or its parents (a button's label presses the button); a graphic with no such
    // element hides what is below it.
    Selectable* s = n.object->GetComponentInParent<Selectable>();
    Graphic* g = n.object->GetComponent<Graphic>();
    bool catches =
        (g && g->raycastTarget && g->isActiveAndEnabled()) || n.object->GetComponent<Selectable>();
    if (!catches) continue;
    caught = true;
    hit = (s && s->isActiveAndEnabled()) ? s : nullptr;
  }
  return caught;
}
}  // namespace

Selectable* HitTest(Vector2 pixel, Vector2 pictureSize) {
  return HitTest(pixel, UiView{pictureSize}, pixel, UiView{pictureSize, false, true});
}

Selectable* HitTest(Vector2 eyePixel, const UiView& eye, Vector2 windowPixel,
                    const UiView& window) {
  Selectable* hit = nullptr;
  if (HitIn(window, windowPixel, hit)) return hit;
  HitIn(eye, eyePixel, hit);
  return hit;
}

bool ClickAt(Vector2 pixel, Vector2 pictureSize) {
  Selectable* s = HitTest(pixel, pictureSize);
  return s && s->Press();
}

}  // namespace UiInput
