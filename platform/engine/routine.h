// Timed routines: C++20 coroutines run by the engine's RoutineScheduler between frames, on
// the main thread.
//
//   Routine Blink(Behaviour* b) {
//     co_await WaitForSeconds(0.5f);  // scaled time
//     co_await NextFrame();           // one frame
//     co_await WaitForFixedUpdate();  // after the next physics step
//     co_await WaitForEndOfFrame();
//     co_await Other();               // run another routine and wait for its end
//   }
//   RoutineHandle h = behaviour->StartCoroutine(Blink(this));
//
// Where each kind of wait resumes within the frame is in Engine::Frame.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

struct RoutineSlot;

class Routine {
 public:
  struct promise_type {
    RoutineSlot* slot = nullptr;
    std::exception_ptr error;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    // Frames come from blocks kept for reuse: routines start at every kick and every press.
    static void* operator new(std::size_t n);
    static void operator delete(void* p, std::size_t n) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  // Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

  // co_await on a routine runs it under the same owner and waits for its end.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<promise_type> awaiting);
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

// Identifies a started routine; stays valid (and harmless) after the routine has ended.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
  // co_await on a handle waits until that routine has ended.
  bool await_ready() const noexcept;
  void await_suspend(std::coroutine_handle<Routine::promise_type> awaiting) const;
  void await_resume() const noexcept {}
};

enum class WaitKind {
  None,
  Frame,
  Seconds,
  SecondsRealtime,
  FixedUpdate,
  EndOfFrame,
  Routine,
  Until
};

namespace detail {
void SetWait(std::coroutine_handle<Routine::promise_type> h, WaitKind kind, double arg,
             uint64_t waitId = 0);
void SetWaitUntil(std::coroutine_handle<Routine::promise_type> h, std::function<bool()> pred);
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes once the scaled game time has advanced by `seconds` (checked after the frame ticks).
struct WaitForSeconds : detail::WaitBase {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    detail::SetWait(h, WaitKind::Seconds, seconds);
  }
};
// The same in unscaled time.
struct WaitForSecondsRealtime : detail::WaitBase {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    detail::SetWait(h, WaitKind::SecondsRealtime, seconds);
  }
};
// Resumes in the next frame, after the frame ticks.
struct NextFrame : detail::WaitBase {
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    detail::SetWait(h, WaitKind::Frame, 0);
  }
};
// Resumes after the next physics step (after its contact calls).
struct WaitForFixedUpdate : detail::WaitBase {
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    detail::SetWait(h, WaitKind::FixedUpdate, 0);
  }
};
// Resumes after rendering, at the end of the frame.
struct WaitForEndOfFrame : detail::WaitBase {
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    detail::SetWait(h, WaitKind::EndOfFrame, 0);
  }
};
// Resumes at the first frame (after the frame ticks) where pred() is true.
struct WaitUntil : detail::WaitBase {
  explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
  std::function<bool()> pred;
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    detail::SetWaitUntil(h, std::move(pred));
  }
};
