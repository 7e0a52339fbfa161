// Runs timed routines. One per Engine; the engine calls Resume at the points of its frame.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/routine.h"

class GameObject;
class Behaviour;

struct RoutineSlot {
  Routine::Handle handle;
  GameObject* owner = nullptr;
  Behaviour* behaviour = nullptr;
  uint64_t id = 0;
  WaitKind kind = WaitKind::None;
  double until = 0;
  uint64_t waitId = 0;
  uint64_t suspendPass = 0;
  std::function<bool()> pred;
  bool live = false;  // started and not yet stopped or ended
  bool running = false;
  bool finished = false;
  bool stopRequested = false;
};

enum class ResumePoint { Physics, Frame, EndOfFrame };

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();

  // Takes the routine, runs it until its first wait, and returns its handle. Errors thrown by
  // the routine reach the caller.
  RoutineHandle Start(Routine routine, GameObject* owner, Behaviour* behaviour);
  void Stop(RoutineHandle h);
  void StopAllOf(const Behaviour* behaviour);
  void StopAllOwnedBy(const GameObject* owner);
  bool IsRunning(RoutineHandle h) const;

  // Resumes every routine whose wait is over at this point of the frame.
  void Resume(ResumePoint point, double time, double unscaledTime);
  // Drops finished routines (end of frame).
  void Compact();

  size_t activeCount() const;
  uint64_t currentPass() const { return pass_; }
  double NowFor(WaitKind kind) const;
  void SetClock(double time, double unscaledTime) {
    time_ = time;
    unscaled_ = unscaledTime;
  }

 private:
  void RunSlot(RoutineSlot& s);
  void Finish(RoutineSlot& s);
  bool Eligible(const RoutineSlot& s, ResumePoint point, double time, double unscaled) const;
  RoutineSlot* Find(uint64_t id) const;
  std::vector<std::unique_ptr<RoutineSlot>> slots_;  // in the order of their ids
  std::vector<std::unique_ptr<RoutineSlot>> spare_;  // finished slots kept for reuse
  uint64_t nextId_ = 1;
  uint64_t pass_ = 1;
  double time_ = 0, unscaled_ = 0;
};
