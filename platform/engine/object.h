// Base of everything the engine owns (scene objects and their components), and Ref<T>, the
// weak reference that turns null once its target is gone.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

class Object {
 public:
  Object() : life_(std::make_shared<char>(0)) { Changed(); }
  virtual ~Object() { Changed(); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // True once destruction has been asked for (the object may live until the end of the frame).
  bool destructionPending() const { return destructionPending_; }

  // The token a Ref watches; it dies with the object.
  const std::shared_ptr<char>& lifeToken() const { return life_; }

  // Grows whenever an object is made, asked to be destroyed or deleted, or a scene object's
  // name or tag is assigned: what code found by scanning the objects for names or tags holds
  // until it changes.
  static uint64_t sceneVersion() { return version_.load(std::memory_order_relaxed); }
  static void Changed() { version_.fetch_add(1, std::memory_order_relaxed); }

 private:
  friend class Engine;
  void MarkDestructionPending() {
    destructionPending_ = true;
    Changed();
  }
  static inline std::atomic<uint64_t> version_{0};
  std::shared_ptr<char> life_;
  bool destructionPending_ = false;
};

// A scene object's name or tag: a string whose every assignment counts as a change of the
// scene (Object::sceneVersion()). It is changed by assignment only; the string's in-place
// changes are not offered.
class Label : public std::string {
 public:
  Label() = default;
  Label(const char* s) : std::string(s) {}
  explicit Label(std::string s) : std::string(std::move(s)) {}
  Label(const Label&) = default;
  Label(Label&&) noexcept = default;
  ~Label() = default;
  Label& operator=(const Label& o) { return Assign(o); }
  Label& operator=(Label&& o) noexcept { return Assign(std::move(o)); }
  template <class T>
  Label& operator=(T&& value) {
    return Assign(std::forward<T>(value));
  }

  const char& operator[](size_t i) const { return std::string::operator[](i); }
  const char* data() const { return std::string::data(); }
  const_iterator begin() const { return std::string::begin(); }
  const_iterator end() const { return std::string::end(); }
  void append() = delete;
  void assign() = delete;
  void clear() = delete;
  void erase() = delete;
  void insert() = delete;
  void push_back() = delete;
  void pop_back() = delete;
  void replace() = delete;
  void resize() = delete;
  void swap() = delete;
  template <class T>
  Label& operator+=(T&&) = delete;

 private:
  template <class T>
  Label& Assign(T&& value) {
    std::string::operator=(std::forward<T>(value));
    Object::Changed();
    return *this;
  }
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
