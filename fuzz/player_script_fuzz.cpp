// Player scripts: a script either is refused with ScriptError or gives actions the runner can
// use as they are (finite numbers, times in order).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/player/player_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PlayerScript s;
  try {
    s = ParseScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
  } catch (const ScriptError&) {
    return 0;
  }
  double last = 0;
  for (const ScriptAction& a : s.actions) {
    if (!std::isfinite(a.time) || a.time < last || !std::isfinite(a.a) || !std::isfinite(a.b))
      std::abort();
    last = a.time;
  }
  return 0;
}
