// A callable kept inside the object, never on the heap: what std::function does for small
// captures only. A capture larger than `Size` bytes does not compile.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

template <class Signature, size_t Size>
class InlineFunction;

template <class R, class... Args, size_t Size>
class InlineFunction<R(Args...), Size> {
 public:
  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}  // NOLINT: as std::function converts from nullptr

  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, InlineFunction> &&
                                     std::is_invocable_r_v<R, D&, Args...>>>
  InlineFunction(F&& f) {  // NOLINT: converts from lambdas as std::function does
    static_assert(sizeof(D) <= Size, "the capture does not fit: raise the size");
    static_assert(alignof(D) <= alignof(std::max_align_t), "over-aligned capture");
    static_assert(std::is_copy_constructible_v<D>, "the capture must be copyable");
    new (buffer_) D(std::forward<F>(f));
    ops_ = &OpsOf<D>;
  }

  InlineFunction(const InlineFunction& other) {
    if (other.ops_) other.ops_->copy(buffer_, other.buffer_);
    ops_ = other.ops_;
  }
  InlineFunction(InlineFunction&& other) noexcept {
    if (other.ops_) other.ops_->move(buffer_, other.buffer_);
    ops_ = other.ops_;
  }
  InlineFunction& operator=(const InlineFunction& other) {
    if (this != &other) {
      Reset();
      if (other.ops_) other.ops_->copy(buffer_, other.buffer_);
      ops_ = other.ops_;
    }
    return *this;
  }
  InlineFunction& operator=(InlineFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      if (other.ops_) other.ops_->move(buffer_, other.buffer_);
      ops_ = other.ops_;
    }
    return *this;
  }
  ~InlineFunction() { Reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  // Calling an empty one is an error, as it is for std::function (here: undefined).
  R operator()(Args... args) { return ops_->call(buffer_, std::forward<Args>(args)...); }

 private:
  struct Ops {
    R (*call)(void*, Args&&...);
    void (*copy)(void* to, const void* from);
    void (*move)(void* to, void* from);
    void (*destroy)(void*);
  };
  template <class D>
  static constexpr Ops OpsOf = {
      [](void* f, Args&&... args) -> R {
        return (*static_cast<D*>(f))(std::forward<Args>(args)...);
      },
      [](void* to, const void* from) { new (to) D(*static_cast<const D*>(from)); },
      [](void* to, void* from) { new (to) D(std::move(*static_cast<D*>(from))); },
      [](void* f) { static_cast<D*>(f)->~D(); }};

  void Reset() {
    if (ops_) ops_->destroy(buffer_);
    ops_ = nullptr;
  }

  alignas(std::max_align_t) unsigned char buffer_[Size];
  const Ops* ops_ = nullptr;
};
