// For test fixtures: mutes the game log and keeps its entries (GameLog::Captured) for as long as
// the object lives.
#pragma once

#include "platform/engine/debug_log.h"

class ScopedLogCapture {
 public:
  ScopedLogCapture() {
    GameLog::Get().SetMuted(true);
    GameLog::Get().StartCapture();
  }
  ~ScopedLogCapture() {
    GameLog::Get().StopCapture();
    GameLog::Get().SetMuted(false);
  }
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
};
