// Base of everything the engine owns (scene objects and their components), and Ref<T>, the
// weak reference that turns null once its target is gone.
#pragma once

#include <memory>
#include <string>

class Object {
 public:
  Object() : life_(std::make_shared<char>(0)) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // True once destruction has been asked for (the object may live until the end of the frame).
  bool destructionPending() const { return destructionPending_; }

  // The token a Ref watches; it dies with the object.
  const std::shared_ptr<char>& lifeToken() const { return life_; }

 private:
  friend class Engine;
  std::shared_ptr<char> life_;
  bool destructionPending_ = false;
};

// A borrowed pointer that knows when its target has been deleted. Holding a Ref never keeps
// the target alive.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  template <class U>
  Ref(const Ref<U>& o) {
    Reset(o.get());
  }
  Ref& operator=(T* p) {
    Reset(p);
    return *this;
  }
  T* get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  void Reset(T* p) {
    ptr_ = p;
    token_ = p ? std::weak_ptr<char>(p->lifeToken()) : std::weak_ptr<char>();
  }
  T* ptr_ = nullptr;
  std::weak_ptr<char> token_;
};
