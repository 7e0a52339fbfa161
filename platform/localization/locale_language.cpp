/*
 * Picks a language by trying the three locale values in order of priority and returning the first
 * code that has a table. An empty string tells the caller that nothing matched.
 */
#include "platform/localization/locale_language.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {
std::string CodeOf(std::string_view entry) {
  return std::string(entry.substr(0, entry.find_first_of("_.@")));
}

std::string FirstKnown(const std::vector<std::string>& known, std::string_view list) {
  // With only "en" known, "de_DE:en" tries "de", then moves past the colon and returns "en". The
  // last entry ends at the list's size.
  for (size_t begin = 0; begin <= list.size();) {
    size_t end = std::min(list.find(':', begin), list.size());
    const std::string code = CodeOf(list.substr(begin, end - begin));
    if (!code.empty() && std::find(known.begin(), known.end(), code) != known.end()) return code;
    begin = end + 1;
  }
  return "";
}
}  // namespace

std::string LocaleLanguage(const std::vector<std::string>& known, const char* language,
                           const char* lcAll, const char* lang) {
  for (const char* value : {language, lcAll, lang}) {
    // A string_view must not be built from null.
    if (!value) continue;
    if (std::string code = FirstKnown(known, value); !code.empty()) return code;
  }
  return "";
}

std::string LocaleLanguage(const std::vector<std::string>& known) {
  return LocaleLanguage(known, std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LANG"));
}
