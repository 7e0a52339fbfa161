// Where the simulated runtime keeps its configuration values across runs: a small JSON file
// of its own beside the preferences (one object, key -> text). Read once, through the same
// bounded reader as the preferences (a regular file of at most 64 MiB); written the safe way
// (WriteFileAtomically), at most once a second while the values change and once more at the
// end, so that a held two-finger touch does not rewrite it every frame.
//
// A file that is not such JSON is set aside as "<path>.unreadable" (".unreadable.1", ... when
// that is taken) with a warning; a value that is not text is left out with a warning naming its
// key; a path that is not a regular file is left alone with a warning; a failed write is a
// warning. In every such case the values are kept for the run only, and nothing stored earlier
// is lost.
#pragma once

#include <map>
#include <string>

namespace nuitrack {

class SimConfigFile {
 public:
  using Values = std::map<std::string, std::string>;
  static constexpr double kMinSecondsBetweenWrites = 1.0;

  // The file beside a preferences file: "<dir>/<name without .json>.sensor.json".
  static std::string BesidePreferences(const std::string& prefsPath);

  SimConfigFile() = default;
  explicit SimConfigFile(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }

  // The values stored (empty when there is no usable file).
  Values Read();
  // The values of a file's text (`path` names it in the warnings); throws std::exception
  // when the text is not one JSON object.
  static Values Parse(const std::string& path, const std::string& text);
  // Replaces the stored values now; false (after a warning) when it could not.
  bool Write(const Values& values);

  // The values changed at time `now` (seconds): written at once when the last write is at
  // least a second old, else by a later Tick or by Flush.
  void Changed(const Values& values, double now);
  // Writes a change still waiting once its second has passed.
  void Tick(const Values& values, double now);
  // Writes a change still waiting (the end of the run).
  void Flush(const Values& values);
  bool pending() const { return pending_; }
  int writes() const { return writes_; }  // files written so far

 private:
  std::string path_;
  bool usable_ = true;  // false once the path proved not to be a regular file
  bool pending_ = false;
  bool everWritten_ = false;
  double lastWrite_ = 0;
  int writes_ = 0;
};

}  // namespace nuitrack
