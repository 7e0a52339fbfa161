// The preferences file: its text is either refused (the defaults apply) or every key reads
// back as a number or a string without undefined conversions.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/debug_log.h"
#include "platform/engine/player_prefs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  GameLog::Get().SetMuted(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PreferencesStore::UseMemory();
  std::string why;
  if (!PreferencesStore::Load(std::string(reinterpret_cast<const char*>(data), size), &why)) {
    if (why.empty() || PlayerPrefs::HasKey("acceptedprivacy")) std::abort();
    return 0;
  }
  nlohmann::json kept = nlohmann::json::parse(PreferencesStore::DumpJson());
  for (auto& [key, value] : kept.items()) {
    PlayerPrefs::GetInt(key, 7);
    PlayerPrefs::GetFloat(key, 7.f);
    PlayerPrefs::GetString(key, "x");
    if (!PlayerPrefs::HasKey(key)) std::abort();
  }
  return 0;
}
