// The localization package: text tables per language, lookup by key, the current language and
// a language-changed event. Tables are JSON files, one per language, in a folder
// (assets/localization/ in the repository):
//   {"language": "en", "name": "English", "texts": {"key": "text", ...}}
// Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine/event.h"

class LanguageManager {
 public:
  // The one manager; tables are loaded from DefaultFolder() on first use.
  static LanguageManager& Instance();
  static std::string DefaultFolder();

  // Loads every *.json of the folder, replacing the tables. A file that is not a table throws
  // std::runtime_error naming the file and what is wrong; nothing is replaced then.
  void LoadFolder(const std::string& folder);
  // Adds or replaces one language's table (tests, generated tables).
  void AddLanguage(const std::string& code, std::map<std::string, std::string> texts);

  std::vector<std::string> Languages() const;
  const std::string& CurrentLanguage() const { return current_; }
  // Switches the language and raises OnLanguageChanged (also when it is the same). Unknown
  // codes throw std::invalid_argument and change nothing.
  void SetLanguage(const std::string& code);
  bool HasKey(const std::string& key) const;
  // The text of the key in the current language; falls back to the fallback language, then to
  // the key itself.
  std::string GetText(const std::string& key) const;

  Event<LanguageManager&> OnLanguageChanged;

  static constexpr const char* kFallbackLanguage = "en";

 private:
  std::map<std::string, std::map<std::string, std::string>> tables_;
  std::string current_ = kFallbackLanguage;
};
