/*
 * Looks up active objects by scanning the current engine's list in order, and passes activity
 * changes and new components on to that engine. List slots can be null, so each scan tests for
 * that first.
 */
#include "platform/engine/game_object.h"

#include "platform/engine/engine.h"

GameObject::GameObject() = default;
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return Engine::Current().CreateObject(std::move(name), parent);
}

namespace {
// For "a/b/c" this finds a root named "a" and asks its transform for "b/c". If that fails or the
// result is inactive, later roots with the same name are still tried.
GameObject* FindByPath(std::string_view path) {
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (GameObject* go : Engine::Current().objects()) {
    if (!go || go->transform()->parent() || go->name != first) continue;
    Transform* t = go->transform()->Find(path.substr(slash + 1));
    if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
  }
  return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
  if (name.find('/') != std::string_view::npos) return FindByPath(name);
  for (GameObject* go : Engine::Current().objects())
    if (go && go->activeInHierarchy_ && go->name == name) return go;
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (GameObject* go : Engine::Current().objects())
    if (go && go->activeInHierarchy_ && go->tag == tag) out.push_back(go);
  return out;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  for (GameObject* go : Engine::Current().objects())
    if (go && go->activeInHierarchy_ && go->tag == tag) return go;
  return nullptr;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  Transform* p = transform_->parent();
  // A root has no parent to switch it off, so its parent counts as active.
  Engine::Current().PropagateActivity(this, p ? p->gameObject()->activeInHierarchy_ : true);
}

// The owner is set, the component listed and cached lookups made stale before Register, so code
// reached from there can already find the component.
void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  ComponentsChanged();
  Engine::Current().Register(raw);
}
