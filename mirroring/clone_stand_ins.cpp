#include "mirroring/clone_stand_ins.h"

#include "platform/engine/engine.h"

bool CloneStandIns::Matches(const GameObject& go) const {
  return !go.destructionPending() && (tag.empty() || go.tag == tag) &&
         (name.empty() || go.name == name);
}

void CloneStandIns::LateUpdate() {
  size_t next = 0;
  for (GameObject* go : Engine::Current().objects()) {
    if (next == standIns.size()) break;
    if (!go || !Matches(*go)) continue;
    GameObject* standIn = standIns[next++];
    if (!standIn) continue;
    const Transform* from = go->transform();
    standIn->transform()->SetPositionAndRotation(from->position(), from->rotation());
    standIn->transform()->SetLocalScale(from->localScale());
    if (standIn->activeSelf() != go->activeSelf()) standIn->SetActive(go->activeSelf());
  }
  for (; next < standIns.size(); ++next)
    if (GameObject* standIn = standIns[next]; standIn && standIn->activeSelf())
      standIn->SetActive(false);
}
