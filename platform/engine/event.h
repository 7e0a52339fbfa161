// Class-wide events: a static event with public subscribe and unsubscribe.
//
// Listeners are called in subscription order from a snapshot taken when the raise begins, so
// a listener may subscribe or unsubscribe (itself or others) during a raise. Raising without
// listeners does nothing; subscribing twice calls twice; Unsubscribe removes one subscription
// (the latest) of that listener. Raising allocates nothing.
//
// A listener is identified by a target pointer and, for member functions, the member:
//   GoalEvent.Subscribe(this, &Fireworks::OnGoal);
//   GoalEvent.Unsubscribe(this, &Fireworks::OnGoal);
//   GoalEvent.Subscribe(this, [this] { ... });   // identified by `this` alone
//   GoalEvent.Unsubscribe(this);                  // removes the latest of `this`'s lambdas
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  template <class T>
  void Subscribe(T* target, void (T::*method)(Args...)) {
    Add({target, MethodKey(method)}, [target, method](Args... a) { (target->*method)(a...); });
  }
  void Subscribe(const void* target, Fn fn) { Add({target, {}}, std::move(fn)); }

  template <class T>
  void Unsubscribe(T* target, void (T::*method)(Args...)) {
    Remove({target, MethodKey(method)});
  }
  void Unsubscribe(const void* target) { Remove({target, {}}); }

  // Removes every listener (owners that clear their events at destruction).
  void Clear() { list_.reset(); }

  int Count() const { return list_ ? static_cast<int>(list_->size()) : 0; }
  explicit operator bool() const { return Count() > 0; }

  void Raise(Args... args) const {
    std::shared_ptr<const List> snapshot = list_;
    if (!snapshot) return;
    for (const Entry& e : *snapshot) e.fn(args...);
  }
  void operator()(Args... args) const { Raise(args...); }

 private:
  struct Key {
    const void* target = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    Key key;
    Fn fn;
  };
  using List = std::vector<Entry>;

  template <class M>
  static std::array<unsigned char, 2 * sizeof(void*)> MethodKey(M m) {
    static_assert(sizeof(M) <= 2 * sizeof(void*));
    std::array<unsigned char, 2 * sizeof(void*)> k{};
    std::memcpy(k.data(), &m, sizeof(M));
    return k;
  }
  void Add(Key k, Fn fn) {
    auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
    next->push_back({k, std::move(fn)});
    list_ = std::move(next);
  }
  void Remove(const Key& k) {
    if (!list_) return;
    auto it = std::find_if(list_->rbegin(), list_->rend(),
                           [&](const Entry& e) { return e.key == k; });
    if (it == list_->rend()) return;
    auto next = std::make_shared<List>(*list_);
    next->erase(next->begin() + (std::distance(it, list_->rend()) - 1));
    list_ = next->empty() ? nullptr : std::move(next);
  }

  std::shared_ptr<const List> list_;
};
