#include "sensorlink/nuitrack_loader.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/android/android_bridge.h"
#include "platform/engine/debug_log.h"
#include "sensorlink/nuitrack_callback.h"

NuitrackInitState NuitrackLoader::InitNuitrackLibraries() {
  Debug::Log("InitNuitrackLibraries() starts.");
  initComplete.store(false, std::memory_order_relaxed);
  lastWait = {};
  uint64_t load = ++lastLoad;
  waitingLoad.store(load, std::memory_order_release);
  if (CallInit(load) && !AwaitAnswer(load)) {
    Debug::LogWarning("InitNuitrackLibraries(): no answer from the Android side within " +
                      Fmt::Float(static_cast<float>(answerTimeoutSeconds)) + " s");
    initState.store(kNoAnswerState, std::memory_order_relaxed);
  }
  return initState.load(std::memory_order_relaxed);
}

bool NuitrackLoader::CallInit(uint64_t load) {
  try {
    AndroidJavaObject activity = AndroidJavaClass("com.unity3d.player.UnityPlayer")
                                     .GetStatic<AndroidJavaObject>("currentActivity");
    std::vector<JavaValue> args{activity, std::make_shared<NuitrackCallback>(load)};
    AndroidJavaClass("com.tdv.nuitrack.sdk.Nuitrack").CallStatic("init", args);
    return true;
  } catch (const std::exception& e) {
    // No wait; an answer that still came in would be dropped.
    uint64_t expected = load;
    waitingLoad.compare_exchange_strong(expected, 0, std::memory_order_acq_rel);
    Debug::LogError(std::string("Exception: ") + e.what());
    return false;
  }
}

namespace {
// Wakes the waiting load as soon as an answer is stored; the answer itself travels through the
// atomics.
std::mutex answerMutex;
std::condition_variable answered;
}  // namespace

// Checks every poll (50 ms), the first time before any wait, and at once when the answer comes.
// Returns false when the bound ran out before an answer was taken.
bool NuitrackLoader::AwaitAnswer(uint64_t load) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(answerTimeoutSeconds));
  const std::chrono::milliseconds poll(pollMilliseconds);
  for (;;) {
    if (initComplete.load(std::memory_order_acquire)) return true;
    if (Clock::now() >= deadline) {
      uint64_t expected = load;
      if (waitingLoad.compare_exchange_strong(expected, 0, std::memory_order_acq_rel))
        return false;  // abandoned: a later answer finds nobody waiting
      // The answer was taken just now; it is being stored.
      while (!initComplete.load(std::memory_order_acquire)) std::this_thread::yield();
      return true;
    }
    std::unique_lock lock(answerMutex);
    ++lastWait.polls;
    const auto pollEnd = Clock::now() + poll;
    answered.wait_until(lock, std::min(pollEnd, deadline),
                        [] { return initComplete.load(std::memory_order_acquire); });
    if (Clock::now() >= pollEnd) ++lastWait.runOut;
  }
}

bool NuitrackLoader::Answer(uint64_t load, NuitrackInitState state) {
  uint64_t expected = load;
  if (!waitingLoad.compare_exchange_strong(expected, 0, std::memory_order_acq_rel)) return false;
  initState.store(state, std::memory_order_relaxed);
  {
    // Under the lock, so that the waiter cannot check the flag and then miss the wake-up.
    std::lock_guard lock(answerMutex);
    initComplete.store(true, std::memory_order_release);
  }
  answered.notify_all();
  return true;
}

void NuitrackLoader::Reset() {
  initComplete.store(false);
  initState.store(INIT_NUITRACK_NOT_SUPPORTED);
  waitingLoad.store(0);
}
