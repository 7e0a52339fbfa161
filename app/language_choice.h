// The captions' language for a run. Needs the preferences open.
#pragma once

#include <string>

// The preferences key of the language the player chose.
inline constexpr const char* kLanguageKey = "language";

// `option` (--language; "" when not given) wins and is stored as "language" in the
// preferences; else the stored choice, else the locale's (LocaleLanguage), else English. A
// stored language without a table warns and is passed over. Sets the language manager's
// language and returns it.
std::string ChooseLanguage(const std::string& option);
