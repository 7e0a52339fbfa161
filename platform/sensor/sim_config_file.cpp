/*
 * Turns a small JSON file into a map of texts and back. Read moves a file it cannot parse out of
 * the way, which frees the name for a later Write. Write sends the whole map to a neighbouring
 * temporary file and renames that over the target, so the old text stays until the new one is
 * complete. Read should run first, since it alone looks at what kind of file the path names and
 * can bar Write from it.
 */
#include "platform/sensor/sim_config_file.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/debug_log.h"

namespace nuitrack {

namespace fs = std::filesystem;

namespace {
void Warn(const std::string& text) { Debug::LogWarning("engine: sensor configuration: " + text); }

// "<path>.unreadable", or "<path>.unreadable.N" when earlier ones are there.
std::string FreeAsideName(const std::string& path) {
  std::string aside = path + ".unreadable";
  std::error_code ec;
  for (int n = 1; fs::symlink_status(aside, ec).type() != fs::file_type::not_found; ++n)
    aside = path + ".unreadable." + std::to_string(n);
  return aside;
}
}  // namespace

std::string SimConfigFile::BesidePreferences(const std::string& prefsPath) {
  fs::path p(prefsPath);
  fs::path name = p.filename();
  // prefs.json gives prefs.sensor.json, while prefs.ini gives prefs.ini.sensor.json.
  if (name.extension() == ".json") name = name.stem();
  return (p.parent_path() / (name.string() + ".sensor.json")).string();
}

std::map<std::string, std::string> SimConfigFile::Read() {
  std::map<std::string, std::string> values;
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path_, ec);
  // A missing file is no error: usable_ stays true, so the first Write creates it.
  if (ec || st.type() == fs::file_type::not_found) return values;
  if (st.type() != fs::file_type::regular) {
    // Keeps Write from renaming over a link, folder or device; a link lands here even when it
    // points to a regular file.
    usable_ = false;
    Warn(path_ + " is not a regular file; the values are kept for this run only");
    return values;
  }
  std::ifstream in(path_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  try {
    // An empty file passes this test and fails in the parse, so it takes the same way out.
    if (!in) throw std::runtime_error("cannot be read");
    const nlohmann::json j = nlohmann::json::parse(text.str());
    if (!j.is_object()) throw std::runtime_error("not a JSON object");
    for (const auto& [key, value] : j.items()) {
      if (!value.is_string()) throw std::runtime_error("the value of " + key + " is not text");
      values[key] = value.get<std::string>();
    }
  } catch (const std::exception& e) {
    // Drops the pairs read before the bad one, so a file counts whole or not at all.
    values.clear();
    const std::string aside = FreeAsideName(path_);
    fs::rename(path_, aside, ec);
    Warn(path_ + " is unreadable (" + e.what() + "); set aside as " + aside);
  }
  return values;
}

bool SimConfigFile::Write(const std::map<std::string, std::string>& values) {
  if (path_.empty() || !usable_) return false;
  std::error_code ec;
  const fs::path target(path_);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const std::string tmp = path_ + ".tmp";
  {
    // The block closes the stream before the rename, which some platforms refuse on an open file.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << nlohmann::json(values).dump(2) << "\n";
    out.flush();
    if (!out) {
      fs::remove(tmp, ec);
      Warn("cannot write " + tmp + "; the values are kept for this run only");
      return false;
    }
  }
  fs::rename(tmp, target, ec);
  if (ec) {
    fs::remove(tmp, ec);
    Warn("cannot replace " + path_ + "; the values are kept for this run only");
    return false;
  }
  return true;
}

}  // namespace nuitrack
