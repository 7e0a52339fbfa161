// The preferences store: integer, float and string keys kept in one JSON file
// (key -> number or string). Every change is written at once, atomically (a temporary file,
// flushed to the disk, then a rename; a symlink is written through to its file). A write that
// fails is one warning: the values stay in memory and the next write that works stores them.
// A file that is not our JSON is set aside as "<path>.unreadable" (".unreadable.2", ... when
// that is taken) with a warning, and the defaults apply; one that cannot be read at all is
// kept as it is and never written over. A key whose number does not fit the type it is read
// as gives one warning and the default.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// A preferences path that is not a regular file (a directory, a device, a FIFO) or a file far
// too large: refused before anything is read, moved or written.
struct PreferencesRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class PreferencesStore {
 public:
  // Reads `path` (missing is fine). Later changes are written there. Throws
  // PreferencesRefused.
  static void Open(const std::string& path);
  // Keeps everything in memory only (tests; the default until Open).
  static void UseMemory();
  // Takes the keys of a preferences file's text into the store; false, with the reason, when
  // the text is not ours (the store is then left empty).
  static bool Load(const std::string& text, std::string* why);
  static const std::string& path();
  static std::string DefaultPath();  // $XDG_CONFIG_HOME/vrfootball/prefs.json or ~/.config/...
  static std::string DumpJson();     // the store as JSON text (scene dump)
};

namespace PlayerPrefs {
int GetInt(std::string_view key, int defaultValue = 0);
void SetInt(std::string_view key, int value);
float GetFloat(std::string_view key, float defaultValue = 0.f);
void SetFloat(std::string_view key, float value);
std::string GetString(std::string_view key, std::string_view defaultValue = "");
void SetString(std::string_view key, std::string_view value);
bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
void DeleteAll();
void Save();
}  // namespace PlayerPrefs
