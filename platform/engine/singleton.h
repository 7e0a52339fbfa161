// The singleton rule: the held instance if alive, else the first one found in the loaded
// scenes, else (when the class creates itself) a new object named after the class, kept
// across scene loads.
//
//   static NuitrackManager* Instance() { return slot.Get(SingletonCreate::Yes, "NuitrackManager"); }
#pragma once

#include "platform/engine/engine.h"

enum class SingletonCreate { No, Yes };

template <class T>
class SingletonSlot {
 public:
  T* Get(SingletonCreate create, const char* objectName) {
    if (T* t = held_.get(); t && !t->destructionPending()) return t;
    if (!Engine::HasCurrent()) return nullptr;
    if (T* found = FindObjectOfType<T>()) {
      held_ = found;
      return found;
    }
    if (create == SingletonCreate::No) return nullptr;
    GameObject* go = GameObject::Create(objectName);
    DontDestroyOnLoad(go);
    T* t = go->AddComponent<T>();
    held_ = t;
    return t;
  }
  // A new instance takes the slot (its Awake), or the slot forgets one being destroyed.
  void Set(T* t) { held_ = t; }
  T* held() const { return held_.get(); }

 private:
  Ref<T> held_;
};
