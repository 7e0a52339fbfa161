/*
 * CollectUi picks the enabled canvases of the view, sorts them and lets Walk append each subtree
 * to one shared list. A parent is appended before its children, so it is drawn beneath them. Each
 * node carries its canvas's scale and area, which PictureRect later needs.
 */
#include "platform/ui/ui_tree.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/ui/rect_transform.h"

namespace {
void Walk(GameObject* go, const Canvas* canvas, float scale, Rect area, std::vector<UiNode>& out) {
  if (!go->activeInHierarchy()) return;
  // An object without a RectTransform gets no node, but its children are still walked.
  if (auto* rt = go->GetComponent<RectTransform>()) out.push_back({go, rt, canvas, scale, area});
  for (Transform* child : go->transform()->children()) {
    if (child->gameObject()->GetComponent<Canvas>()) continue;  // drawn as its own canvas
    Walk(child->gameObject(), canvas, scale, area, out);
  }
}
}  // namespace

Rect UiNode::PictureRect() const {
  // The rectangle is computed in canvas pixels, then scaled and shifted: x 10 at scale 2 in an
  // area starting at 100 becomes 120.
  const Rect r = rect->WorldRect(canvasSize());
  return {area.x + r.x * scale, area.y + r.y * scale, r.width * scale, r.height * scale};
}

std::vector<UiNode> CollectUi(const UiView& view) {
  std::vector<UiNode> out;
  if (!Engine::HasCurrent()) return out;
  std::vector<Canvas*> canvases = Engine::Current().FindObjectsOfType<Canvas>();
  canvases.erase(std::remove_if(canvases.begin(), canvases.end(),
                                [&view](Canvas* c) { return !c->enabled() || !c->DrawnIn(view); }),
                 canvases.end());
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (Canvas* c : canvases)
    Walk(c->gameObject(), c, c->ScaleFor(view.picture), c->AreaIn(view), out);
  return out;
}
