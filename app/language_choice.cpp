/*
 * Settles the captions' language from the option, the preferences or the locale, and hands it to
 * the language manager. The manager's list of languages, read once, is the measure for both the
 * stored code and the final one.
 */
#include "app/language_choice.h"

#include <algorithm>

#include "platform/engine/debug_log.h"
#include "platform/engine/player_prefs.h"
#include "platform/localization/language_manager.h"
#include "platform/localization/locale_language.h"

namespace {
bool Known(const std::vector<std::string>& languages, const std::string& code) {
  return std::find(languages.begin(), languages.end(), code) != languages.end();
}

std::string Stored(const std::vector<std::string>& languages) {
  if (!PlayerPrefs::HasKey(kLanguageKey)) return "";
  std::string stored = PlayerPrefs::GetString(kLanguageKey);
  if (Known(languages, stored)) return stored;
  Debug::LogWarning("engine: the stored language '" + stored + "' has no texts; it is passed over");
  return "";
}
}  // namespace

std::string ChooseLanguage(const std::string& option) {
  LanguageManager& manager = LanguageManager::Instance();
  const std::vector<std::string> languages = manager.Languages();
  std::string chosen = option;
  if (!chosen.empty())
    PlayerPrefs::SetString(kLanguageKey, chosen);
  else
    chosen = Stored(languages);
  if (chosen.empty()) chosen = LocaleLanguage(languages);
  // Catches an option or locale code without texts. The fallback is checked too: if it is not
  // listed, the manager is left alone and the code is still returned.
  if (!Known(languages, chosen)) chosen = LanguageManager::kFallbackLanguage;
  if (Known(languages, chosen)) manager.SetLanguage(chosen);
  return chosen;
}
