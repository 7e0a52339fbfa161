// The preferences store: integer, float and string keys kept in one JSON file
// (key -> number or string). Every change is written at once, atomically (a temporary file,
// then a rename). A file that cannot be read is set aside as "<path>.unreadable" with a
// warning, and the defaults apply.
#pragma once

#include <string>
#include <string_view>

class PreferencesStore {
 public:
  // Reads `path` (missing is fine). Later changes are written there.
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
