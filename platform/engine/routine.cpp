/*
 * Runs coroutines to their end, with one RoutineSlot for each started routine. Start takes over
 * the frame and runs it up to its first wait; the awaitables record in the slot what it waits for,
 * and Resume walks the slots and re-enters those whose wait is over. Finish destroys the frame but
 * leaves the slot in slots_ until Compact, so indexes hold during a walk; Compact must therefore
 * not run inside Resume.
 */
#include <algorithm>
#include <stdexcept>

#include "platform/engine/engine.h"
#include "platform/engine/routine_scheduler.h"

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;  // each frame its own block, for the sanitizer to watch
#else
constexpr bool kPoolFrames = true;
#endif
// Free frame blocks by size class (64-byte steps up to 4 KiB), linked through their first
// bytes; larger frames go to the heap and back.
constexpr std::size_t kFrameStep = 64, kFrameClasses = 64;
struct FramePool {
  void* free[kFrameClasses];
};
thread_local FramePool t_frames{};

// Sizes 1 to 64 give class 0, 65 gives 1 and 4096 gives 63; 4097 gives 64, which is past the last
// list and goes to the heap.
std::size_t FrameClass(std::size_t n) { return n == 0 ? 0 : (n - 1) / kFrameStep; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t n) {
  const std::size_t c = FrameClass(n);
  if (!kPoolFrames || c >= kFrameClasses) return ::operator new(n);
  void*& head = t_frames.free[c];
  if (void* p = head) {
    head = *static_cast<void**>(p);
    return p;
  }
  // The block gets the full size of its class, so that any later frame of the class fits: 100
  // bytes is class 1 and takes 128.
  return ::operator new((c + 1) * kFrameStep);
}

void Routine::promise_type::operator delete(void* p, std::size_t n) noexcept {
  const std::size_t c = FrameClass(n);
  if (!kPoolFrames || c >= kFrameClasses) {
    ::operator delete(p);
    return;
  }
  *static_cast<void**>(p) = t_frames.free[c];
  t_frames.free[c] = p;
}

RoutineScheduler::RoutineScheduler() {
  slots_.reserve(64);
  spare_.reserve(64);
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& s : slots_)
    if (s->handle) s->handle.destroy();
}

RoutineSlot* RoutineScheduler::Find(uint64_t id) const {
  // The search needs ascending ids: Start appends growing ones and Compact keeps their order.
  auto it =
      std::lower_bound(slots_.begin(), slots_.end(), id,
                       [](const std::unique_ptr<RoutineSlot>& s, uint64_t v) { return s->id < v; });
  return it != slots_.end() && (*it)->id == id ? it->get() : nullptr;
}

double RoutineScheduler::NowFor(WaitKind kind) const {
  return kind == WaitKind::SecondsRealtime ? unscaled_ : time_;
}

RoutineHandle RoutineScheduler::Start(Routine routine, GameObject* owner, Behaviour* behaviour) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  std::unique_ptr<RoutineSlot> slot;
  if (spare_.empty()) {
    slot = std::make_unique<RoutineSlot>();
  } else {
    slot = std::move(spare_.back());
    spare_.pop_back();
    *slot = RoutineSlot{};
  }
  slot->handle = h;
  slot->owner = owner;
  slot->behaviour = behaviour;
  slot->id = nextId_++;
  slot->live = true;
  // The slot is its own heap block, so this pointer holds while nested starts grow slots_.
  h.promise().slot = slot.get();
  RoutineSlot* raw = slot.get();
  slots_.push_back(std::move(slot));
  if (owner) ++owner->routineCount_;
  RoutineHandle handle{raw->id};
  RunSlot(*raw);
  return handle;
}

void RoutineScheduler::RunSlot(RoutineSlot& s) {
  s.kind = WaitKind::None;
  s.running = true;
  s.handle.resume();
  s.running = false;
  // Copied out first, as Finish destroys the promise that holds it.
  std::exception_ptr error = s.handle.promise().error;
  if (s.handle.done() || s.stopRequested || error) Finish(s);
  if (error) std::rethrow_exception(error);
}

void RoutineScheduler::Finish(RoutineSlot& s) {
  if (s.finished) return;
  // A routine stopped while running comes here twice, the second time from RunSlot; the cleared
  // owner keeps routineCount_ from dropping twice.
  if (s.owner) {
    --s.owner->routineCount_;
    s.owner = nullptr;
  }
  s.behaviour = nullptr;
  s.live = false;
  if (s.running) {  // stopped from inside itself: freed once it suspends
    s.stopRequested = true;
    return;
  }
  s.finished = true;
  s.handle.destroy();
  s.handle = {};
  s.pred = nullptr;
}

void RoutineScheduler::Stop(RoutineHandle h) {
  if (RoutineSlot* s = Find(h.id); s && s->live) Finish(*s);
}

void RoutineScheduler::StopAllOf(const Behaviour* behaviour) {
  // Indexed, with the size read anew, because destroying a frame runs destructors that may start
  // routines and grow slots_.
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i]->behaviour == behaviour && !slots_[i]->finished) Finish(*slots_[i]);
}

void RoutineScheduler::StopAllOwnedBy(const GameObject* owner) {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i]->owner == owner && !slots_[i]->finished) Finish(*slots_[i]);
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
  const RoutineSlot* s = Find(h.id);
  return s && s->live;
}

size_t RoutineScheduler::activeCount() const {
  return static_cast<size_t>(std::count_if(
      slots_.begin(), slots_.end(), [](const std::unique_ptr<RoutineSlot>& s) { return s->live; }));
}

bool RoutineScheduler::Eligible(const RoutineSlot& s, ResumePoint point, double time,
                                double unscaled) const {
  // A wait set during a pass sits that pass out: one recorded in pass 5 is held back by 5 >= 5 and
  // can resume from pass 6 on.
  if (s.finished || s.running || s.suspendPass >= pass_) return false;
  switch (s.kind) {
    case WaitKind::Frame:
      return point == ResumePoint::Frame;
    case WaitKind::Seconds:
      // The tolerance absorbs rounding: ten steps of 0.1 add up to just under 1.0, yet meet a
      // deadline of 1.0.
      return point == ResumePoint::Frame && time >= s.until - 1e-9;
    case WaitKind::SecondsRealtime:
      return point == ResumePoint::Frame && unscaled >= s.until - 1e-9;
    case WaitKind::FixedUpdate:
      return point == ResumePoint::Physics;
    case WaitKind::EndOfFrame:
      return point == ResumePoint::EndOfFrame;
    case WaitKind::Routine:
      // Can hold at any resume point. A child started by co_await has a later slot than its
      // parent, so when it ends during a walk the parent resumes in the next pass.
      return !IsRunning(RoutineHandle{s.waitId});
    case WaitKind::Until:
      return point == ResumePoint::Frame && s.pred && s.pred();
    case WaitKind::None:
      return false;
  }
  return false;
}

void RoutineScheduler::Resume(ResumePoint point, double time, double unscaledTime) {
  time_ = time;
  unscaled_ = unscaledTime;
  ++pass_;
  // Routines started during the walk land past n; Start has already run them to their first wait.
  const size_t n = slots_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineSlot& s = *slots_[i];
    if (Eligible(s, point, time, unscaledTime)) RunSlot(s);
  }
}

void RoutineScheduler::Compact() {
  size_t kept = 0;
  for (auto& slot : slots_) {
    if (slot->finished) {
      spare_.push_back(std::move(slot));
    } else {
      slots_[kept++] = std::move(slot);
    }
  }
  slots_.resize(kept);
}

// --- awaitables ------------------------------------------------------------------------

namespace detail {
void SetWait(std::coroutine_handle<Routine::promise_type> h, WaitKind kind, double arg,
             uint64_t waitId) {
  RoutineSlot* s = h.promise().slot;
  if (!s) throw std::logic_error("a routine waited without being started by the engine");
  RoutineScheduler& r = Engine::Current().routines();
  s->kind = kind;
  s->until = r.NowFor(kind) + arg;
  s->waitId = waitId;
  s->suspendPass = r.currentPass();
}

void SetWaitUntil(std::coroutine_handle<Routine::promise_type> h, std::function<bool()> pred) {
  SetWait(h, WaitKind::Until, 0);
  h.promise().slot->pred = std::move(pred);
}
}  // namespace detail

bool Routine::await_suspend(std::coroutine_handle<promise_type> awaiting) {
  RoutineSlot* parent = awaiting.promise().slot;
  if (!parent) throw std::logic_error("a routine waited without being started by the engine");
  // The child runs to its first wait inside Start, and an error it throws by then reaches the
  // awaiting routine; a later one leaves through Resume instead.
  RoutineHandle child =
      Engine::Current().routines().Start(std::move(*this), parent->owner, parent->behaviour);
  // Returning false lets the awaiting routine go on without suspending.
  if (!Engine::Current().routines().IsRunning(child)) return false;  // ended at once
  detail::SetWait(awaiting, WaitKind::Routine, 0, child.id);
  return true;
}

bool RoutineHandle::await_ready() const noexcept {
  return !Engine::Current().routines().IsRunning(*this);
}

void RoutineHandle::await_suspend(std::coroutine_handle<Routine::promise_type> awaiting) const {
  detail::SetWait(awaiting, WaitKind::Routine, 0, id);
}
