// Scene objects: a name, a tag, a layer, an activity flag, a transform and components.
// Objects are owned by the Engine; code holds raw pointers within a frame and Ref<T> across
// frames.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_cast.h"

class Engine;

class GameObject final : public Object {
 public:
  // Creates an active object in the scene being built or the active scene. `parent` is
  // borrowed; the new object keeps its local pose zero under it.
  static GameObject* Create(std::string name, Transform* parent = nullptr);
  // First active object with that name (or "a/b" path from a root), else null.
  static GameObject* Find(std::string_view name);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  static GameObject* FindWithTag(std::string_view tag);

  ~GameObject() override;

  Label name;
  Label tag = "Untagged";
  int layer = 0;

  Transform* transform() { return transform_; }
  const Transform* transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Changing activity calls OnEnable/OnDisable on the enabled components of the affected
  // subtree; deactivation stops the subtree's routines.
  void SetActive(bool on);
  bool CompareTag(std::string_view t) const { return tag == t; }
  bool keptAcrossLoads() const { return kept_; }

  // Adds a component. Outside a scene build its Awake and OnEnable run at once when the
  // object is active; inside one they run when the build ends.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    if constexpr (std::is_base_of_v<Behaviour, T>) {
      raw->ticks_ = TicksOf<T>();
      raw->hearsTriggers_ = HearsTriggers<T>();
    }
    Attach(std::move(owned));
    return raw;
  }

  // The first live component of type T (or derived from it). The answers are remembered per
  // type until a component is added, removed or destroyed, so that lookups repeated every frame
  // cost a comparison.
  template <class T>
  T* GetComponent() const {
    const std::type_info* type = &typeid(T);
    for (const LookupEntry& e : lookups_)
      if (e.type == type && e.version == componentsVersion_) return static_cast<T*>(e.found);
    T* found = nullptr;
    for (auto& c : components_)
      if (auto* t = CastTo<T>(c.get()); t && !c->destroyed_) {
        found = t;
        break;
      }
    lookups_[nextLookup_++ % lookups_.size()] = {type, componentsVersion_, found};
    return found;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  // Appends the live components of type T to `out` (a buffer the caller reuses).
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    if (!GetComponent<T>()) return;
    for (auto& c : components_)
      if (auto* t = CastTo<T>(c.get()); t && !c->destroyed_) out.push_back(t);
  }
  // This object first, then its descendants depth-first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Grows whenever a component is added to or removed from this object, so that systems can
  // cache what they found on it (the physics layer caches whether it has behaviours).
  unsigned componentsVersion() const { return componentsVersion_; }
  // Grows whenever any object or component anywhere comes or goes.
  static unsigned long long SetVersion() { return setVersion_; }

 private:
  friend class Engine;
  friend class Transform;
  GameObject();
  template <class T>
  static constexpr unsigned TicksOf() {
    unsigned m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) m |= kTickUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>)
      m |= kTickFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>)
      m |= kTickLateUpdate;
    return m;
  }
  template <class T>
  static constexpr bool HearsTriggers() {
    using Call = void (Behaviour::*)(Collider*);
    return !std::is_same_v<decltype(&T::OnTriggerEnter), Call> ||
           !std::is_same_v<decltype(&T::OnTriggerStay), Call> ||
           !std::is_same_v<decltype(&T::OnTriggerExit), Call>;
  }
  void Attach(std::unique_ptr<Component> c);
  // A component was added, removed or destroyed: the remembered lookups are stale.
  void ComponentsChanged() {
    ++componentsVersion_;
    ++setVersion_;
  }
  template <class T, class F>
  bool Walk(bool includeInactive, F&& f) const;

  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool kept_ = false;
  int routineCount_ = 0;
  unsigned componentsVersion_ = 0;
  // Grows whenever any object or component anywhere comes or goes (the engine's type index).
  static inline unsigned long long setVersion_ = 1;
  struct LookupEntry {
    const std::type_info* type = nullptr;
    unsigned version = 0;
    void* found = nullptr;  // a T* (already cast), or null
  };
  mutable std::array<LookupEntry, 4> lookups_{};
  mutable unsigned nextLookup_ = 0;
  friend class RoutineScheduler;
};

// Calls f on each match, depth-first; stops when f returns false.
template <class T, class F>
bool GameObject::Walk(bool includeInactive, F&& f) const {
  if (!includeInactive && !activeInHierarchy_) return true;
  for (auto& c : components_)
    if (auto* t = CastTo<T>(c.get()); t && !c->destroyed_)
      if (!f(t)) return false;
  for (Transform* child : transform_->children())
    if (!child->gameObject()->Walk<T>(includeInactive, f)) return false;
  return true;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  Walk<T>(includeInactive, [&](T* t) {
    found = t;
    return false;
  });
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  Walk<T>(includeInactive, [&](T* t) {
    out.push_back(t);
    return true;
  });
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (T* c = t->gameObject()->GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
