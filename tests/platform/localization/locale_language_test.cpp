#include "platform/localization/locale_language.h"

#include <gtest/gtest.h>

namespace {
TEST(LocaleLanguage, TheFirstKnownLanguageOfLanguageThenLcAllThenLang) {
  const std::vector<std::string> known{"en", "ru"};
  struct Case {
    const char *language, *lcAll, *lang, *expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, "ru_RU.UTF-8", "ru"},
      {nullptr, nullptr, "en_GB.UTF-8", "en"},
      {nullptr, "ru_UA@euro", "en_US", "ru"},   // LC_ALL before LANG
      {"en", "ru_RU", "ru_RU", "en"},           // LANGUAGE before both
      {"de:fr:ru:en", nullptr, "en_US", "ru"},  // the first known of its list
      {"de", nullptr, "ru_RU", "ru"},           // nothing known there: on to the next
      {"", "", "ru", "ru"},                     // empty is unset
      {nullptr, "C", "C.UTF-8", ""},            // no language
      {nullptr, nullptr, "POSIX", ""},
      {nullptr, nullptr, "de_DE", ""},
      {nullptr, nullptr, nullptr, ""},
      {"::", nullptr, "r", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LocaleLanguage(known, c.language, c.lcAll, c.lang), c.expected)
        << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
        << (c.lang ? c.lang : "-");
}
}  // namespace
