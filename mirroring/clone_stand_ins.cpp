#include "mirroring/clone_stand_ins.h"

#include "platform/engine/engine.h"

bool CloneStandIns::Matches(const GameObject& go) const {
  return !go.destructionPending() && (tag.empty() || go.tag == tag) &&
         (name.empty() || go.name == name);
}

void CloneStandIns::FindClones() {
  clones_.clear();
  clones_.reserve(standIns.size());
  for (GameObject* go : Engine::Current().objects()) {
    if (clones_.size() == standIns.size()) break;
    if (go && Matches(*go)) clones_.push_back(go);
  }
  foundAt_ = Object::sceneVersion();
  foundFor_ = standIns.size();
  found_ = true;
}

void CloneStandIns::LateUpdate() {
  if (!found_ || foundAt_ != Object::sceneVersion() || foundFor_ != standIns.size()) FindClones();
  size_t next = 0;
  for (GameObject* go : clones_) {
    GameObject* standIn = standIns[next++];
    // An empty slot still uses up its clone, so the other pairs do not shift.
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
