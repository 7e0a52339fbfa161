// Which language a user's locale asks for, among the languages there are tables for.
#pragma once

#include <string>
#include <vector>

// The first language of LANGUAGE's list (codes separated by ':'), then of LC_ALL, then of LANG,
// that is one of `known`. A code is the letters before '_', '.' or '@' ("ru_RU.UTF-8" is
// "ru"); "C" and "POSIX" are no language. Unset variables are null. "" when none is known.
std::string LocaleLanguage(const std::vector<std::string>& known, const char* language,
                           const char* lcAll, const char* lang);
// The same from this process's environment.
std::string LocaleLanguage(const std::vector<std::string>& known);
