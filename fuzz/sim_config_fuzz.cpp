// The sensor configuration file read back: any text is either refused (not one JSON object)
// or gives text values only, which written out (as the writer does) and read again are the
// same.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/debug_log.h"
#include "platform/sensor/sim_config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GameLog::Get().SetMuted(true);
  using nuitrack::SimConfigFile;
  SimConfigFile::Values values;
  try {
    values = SimConfigFile::Parse("fuzz", std::string(reinterpret_cast<const char*>(data), size));
  } catch (const std::exception&) {
    return 0;
  }
  // What was read is UTF-8 (the parser checks it), so it is written back without a throw.
  const std::string again = nlohmann::json(values).dump(2);
  if (SimConfigFile::Parse("again", again) != values) std::abort();
  return 0;
}
