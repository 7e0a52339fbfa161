#include "mirroring/clone_stand_ins.h"

#include <string_view>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

bool CloneStandIns::Matches(const GameObject& go) const {
  return !go.destructionPending() && (tag.empty() || go.tag == tag) &&
         (name.empty() || go.name == name);
}

namespace {
Transform* Under(Transform* t, std::string_view name) {
  if (t->gameObject()->name == name) return t;
  for (Transform* child : t->children())
    if (Transform* found = Under(child, name)) return found;
  return nullptr;
}
}  // namespace

CloneStandIns::Bones CloneStandIns::BonesUnder(Transform* root) {
  Bones b{};
  for (int i = 0; i < kHumanBoneCount; ++i)
    b[static_cast<size_t>(i)] = Under(root, HumanBoneName(static_cast<HumanBone>(i)));
  return b;
}

void CloneStandIns::FollowBones(const Bones& from, const Bones& to) {
  for (size_t i = 0; i < from.size(); ++i)
    if (from[i] && to[i]) to[i]->SetPositionAndRotation(from[i]->position(), from[i]->rotation());
}

// Stopping at standIns.size() matches keeps clones_ no longer than standIns, so LateUpdate can
// index standIns by clone position without a range check.
void CloneStandIns::FindClones() {
  clones_.clear();
  clones_.reserve(standIns.size());
  for (GameObject* go : Engine::Current().objects()) {
    if (clones_.size() == standIns.size()) break;
    if (go && Matches(*go)) clones_.push_back(go);
  }
  cloneBones_.clear();
  standInBones_.clear();
  if (bones) {
    for (GameObject* go : clones_) cloneBones_.push_back(BonesUnder(go->transform()));
    for (const Ref<GameObject>& s : standIns)
      standInBones_.push_back(s ? BonesUnder(s->transform()) : Bones{});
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
    if (!standIn) continue;
    const Transform* from = go->transform();
    standIn->transform()->SetPositionAndRotation(from->position(), from->rotation());
    standIn->transform()->SetLocalScale(from->localScale());
    if (standIn->activeSelf() != go->activeSelf()) standIn->SetActive(go->activeSelf());
    if (bones) FollowBones(cloneBones_[next - 1], standInBones_[next - 1]);
  }
  for (; next < standIns.size(); ++next)
    if (GameObject* standIn = standIns[next]; standIn && standIn->activeSelf())
      standIn->SetActive(false);
}
