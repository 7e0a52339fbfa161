// Where the simulated runtime keeps its configuration values across runs: a small JSON file
// of its own beside the preferences (one object, key -> text). Read once; written atomically
// (a temporary file, then a rename) whenever a value changes. A file that cannot be read is
// set aside as "<path>.unreadable" (".unreadable.1", ... when that is taken) with a warning; a path
// that is not a regular file is left alone with a warning; a failed write is a warning. In every
// such case the values are kept for the run only, and nothing stored earlier is lost.
#pragma once

#include <map>
#include <string>

namespace nuitrack {

class SimConfigFile {
 public:
  // The file beside a preferences file: "<dir>/<name without .json>.sensor.json".
  static std::string BesidePreferences(const std::string& prefsPath);

  SimConfigFile() = default;
  explicit SimConfigFile(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }

  // The values stored (empty when there is no usable file).
  std::map<std::string, std::string> Read();
  // Replaces the stored values; false (after a warning) when it could not.
  bool Write(const std::map<std::string, std::string>& values);

 private:
  std::string path_;
  bool usable_ = true;  // false once the path proved not to be a regular file
};

}  // namespace nuitrack
