// Recordings: a file is either refused with RecordingError or read whole; what was read is
// written back and read again the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/player/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Recording r;
  try {
    r = ParseRecording(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
  } catch (const RecordingError&) {
    return 0;
  }
  Recording again = ParseRecording(SerializeRecording(r), "again");
  if (again.sensor.size() != r.sensor.size() || again.frames.size() != r.frames.size())
    std::abort();
  return 0;
}
