// Loads the sensor runtime's Android libraries through the vendor's Android SDK: calls the
// SDK's "init" with the running activity and a NuitrackCallback, and blocks until the Android
// side answers on its own thread (or the wait's bound runs out).
//
// Hand-over: the callback writes initState, then sets initComplete with release order; the
// loader reads initComplete with acquire order and only then initState. The loader checks the
// flag every pollMilliseconds (50) and is woken at once when the answer is stored. Every load
// carries a number; an answer to a load whose wait has already ended is logged and dropped, so it
// can never be taken for the answer to a later load.
#pragma once

#include <atomic>
#include <cstdint>

#include "sensorlink/nuitrack_init_state.h"

struct LoaderWaitCounts {
  int polls = 0;
  int runOut = 0;
};

class NuitrackLoader {
 public:
  // The Android side has answered the current load.
  static inline std::atomic<bool> initComplete{false};
  // The last answer (kept between loads).
  static inline std::atomic<NuitrackInitState> initState{INIT_NUITRACK_NOT_SUPPORTED};

  // The bound of the wait for the answer, wall-clock seconds. When it runs out the load ends
  // with kNoAnswerState. Set it before a load starts (not during one).
  static inline double answerTimeoutSeconds = 5.0;
  static constexpr NuitrackInitState kNoAnswerState = INIT_NUITRACK_SERVICE_ERROR;
  static constexpr int kPollMilliseconds = 50;
  // How often the wait checks for the answer; set it before a load starts (tests).
  static inline int pollMilliseconds = kPollMilliseconds;
  // What the last load's wait did: the polls it went into, and those that ran their whole
  // time without being woken by the answer.
  static inline LoaderWaitCounts lastWait;

  // Blocks the calling thread until the answer (or the bound). Errors of the Java call are
  // logged as "Exception: <text>" and the previous answer is returned. One load at a time.
  static NuitrackInitState InitNuitrackLibraries();

  // Called by NuitrackCallback on the Android side's thread. Takes the answer of load `load`
  // when that load is still waiting; returns false (and stores nothing) otherwise.
  static bool Answer(uint64_t load, NuitrackInitState state);

  // Back to the launch values (tests). Not while a load runs.
  static void Reset();

 private:
  static bool CallInit(uint64_t load);
  static bool AwaitAnswer(uint64_t load);
  // The number of the load now waiting for its answer; 0 when none waits.
  static inline std::atomic<uint64_t> waitingLoad{0};
  static inline uint64_t lastLoad = 0;
};
