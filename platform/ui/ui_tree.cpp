/*
 * Flattens the canvas hierarchies into one list, parents before children. Painting and hit testing
 * both walk it, so the last catching node under a point decides the hit.
 */
#include "platform/ui/ui_tree.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace {
void Walk(GameObject* go, const Canvas* canvas, float scale, std::vector<UiNode>& out) {
  if (!go->activeInHierarchy()) return;
  // An object without a RectTransform is left out, but its children are still visited.
  if (auto* rt = go->GetComponent<RectTransform>()) out.push_back({go, rt, canvas, scale});
  for (Transform* child : go->transform()->children()) {
    // Descending here would list the nested canvas's nodes twice. A disabled nested canvas
    // therefore hides its whole subtree.
    if (child->gameObject()->GetComponent<Canvas>()) continue;  // drawn as its own canvas
    Walk(child->gameObject(), canvas, scale, out);
  }
}
}  // namespace

std::vector<UiNode> CollectUi(Vector2 pictureSize) {
  std::vector<UiNode> out;
  if (!Engine::HasCurrent()) return out;
  std::vector<Canvas*> canvases = Engine::Current().FindObjectsOfType<Canvas>();
  canvases.erase(
      std::remove_if(canvases.begin(), canvases.end(), [](Canvas* c) { return !c->enabled(); }),
      canvases.end());
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (Canvas* c : canvases) Walk(c->gameObject(), c, c->ScaleFor(pictureSize), out);
  return out;
}
