/*
 * Loads a map of text values from a JSON file and writes it back at a limited rate. The caller
 * holds the values and passes the whole map to each write. Read belongs before the first write: it
 * finds a path that must not be replaced and clears usable_, after which Write refuses. Changed
 * marks a change and leaves the timing to Tick; Tick and Flush both end in Write.
 */
#include "platform/sensor/sim_config_file.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/engine/atomic_write.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/file_read.h"

namespace nuitrack {

namespace fs = std::filesystem;

namespace {
void Warn(const std::string& text) { Debug::LogWarning("engine: sensor configuration: " + text); }

// "<path>.unreadable", or "<path>.unreadable.N" when earlier ones are there.
std::string FreeAsideName(const std::string& path) {
  std::string aside = path + ".unreadable";
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link also counts as a taken name.
  for (int n = 1; fs::symlink_status(aside, ec).type() != fs::file_type::not_found; ++n)
    aside = path + ".unreadable." + std::to_string(n);
  return aside;
}

}  // namespace

// The text values of a JSON object; a value of another kind is left out with a warning.
SimConfigFile::Values SimConfigFile::Parse(const std::string& path, const std::string& text) {
  const nlohmann::json j = nlohmann::json::parse(text);
  if (!j.is_object()) throw std::runtime_error("not a JSON object");
  SimConfigFile::Values values;
  for (const auto& [key, value] : j.items()) {
    if (value.is_string())
      values[key] = value.get<std::string>();
    else
      Warn(path + ": the value of " + key + " is set aside (it is " + value.type_name() +
           ", not text)");
  }
  return values;
}

std::string SimConfigFile::BesidePreferences(const std::string& prefsPath) {
  fs::path p(prefsPath);
  fs::path name = p.filename();
  // Only a .json ending is dropped: "a.json" gives "a.sensor.json", "a.txt" gives
  // "a.txt.sensor.json".
  if (name.extension() == ".json") name = name.stem();
  return (p.parent_path() / (name.string() + ".sensor.json")).string();
}

SimConfigFile::Values SimConfigFile::Read() {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path_, ec);
  // usable_ stays true here, so the first Write can create the file.
  if (ec || st.type() == fs::file_type::not_found) return {};
  if (st.type() != fs::file_type::regular) {
    usable_ = false;
    Warn(path_ + " is not a regular file; the values are kept for this run only");
    return {};
  }
  FileRead f = ReadWholeFile(path_);
  if (f.outcome == FileRead::Outcome::Unreadable) {
    usable_ = false;
    Warn(path_ + " cannot be read (" + f.why + "); the values are kept for this run only");
    return {};
  }
  try {
    // Joins the path of a failed parse, so the file is set aside instead of blocking writes.
    if (!f.ok()) throw std::runtime_error("it " + f.why);
    return Parse(path_, f.text);
  } catch (const std::exception& e) {
    const std::string aside = FreeAsideName(path_);
    fs::rename(path_, aside, ec);
    Warn(path_ + " is unreadable (" + e.what() + "); set aside as " + aside);
  }
  return {};
}

bool SimConfigFile::Write(const Values& values) {
  if (path_.empty() || !usable_) return false;
  // Cleared before the attempt: a failed write is not repeated until the next Changed.
  pending_ = false;
  const std::string why = WriteFileAtomically(path_, nlohmann::json(values).dump(2) + "\n", true);
  if (!why.empty()) {
    Warn("cannot write " + path_ + " (" + why + "); the values are kept for this run only");
    return false;
  }
  ++writes_;
  return true;
}

void SimConfigFile::Changed(const Values& values, double now) {
  pending_ = true;
  Tick(values, now);
}

void SimConfigFile::Tick(const Values& values, double now) {
  // After a write at 10.0, a change at 10.4 waits for a Tick at 11.0 or later. everWritten_ lets
  // the first change through whatever the clock reads.
  if (!pending_ || (everWritten_ && now - lastWrite_ < kMinSecondsBetweenWrites)) return;
  everWritten_ = true;
  // Set before the outcome is known, so failing attempts are spaced out too.
  lastWrite_ = now;
  Write(values);
}

void SimConfigFile::Flush(const Values& values) {
  if (pending_) Write(values);
}

}  // namespace nuitrack
