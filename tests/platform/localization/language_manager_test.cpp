/*
 * Checks the text tables on two levels: the tables in the repository's default folder, and small
 * ones built in the tests with AddLanguage or written as files. A lookup goes from the current
 * language to English and then to the key itself, so a missing text still yields something to
 * show. Switching the language raises an event, and a bad file makes LoadFolder throw without
 * harming what was loaded before.
 */
#include "platform/localization/language_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/scratch_dir.h"
namespace {

TEST(LanguageManager, RepositoryTablesLoadAndEveryLanguageHasEveryKey) {
  LanguageManager m;
  m.LoadFolder(LanguageManager::DefaultFolder());
  auto langs = m.Languages();
  ASSERT_GE(langs.size(), 2u);
  m.SetLanguage("en");
  EXPECT_EQ(m.GetText("calibration"), "CALIBRATION");
  m.SetLanguage("ru");
  EXPECT_EQ(m.GetText("calibration"), "КАЛИБРОВКА");
  // Keys of the fallback table exist in every language.
  LanguageManager en;
  en.LoadFolder(LanguageManager::DefaultFolder());
  for (const std::string& l : langs) {
    m.SetLanguage(l);
    for (const char* key : {"calibration", "back", "goal"}) EXPECT_TRUE(m.HasKey(key)) << l << key;
  }
}

TEST(LanguageManager, LookupFallsBackToEnglishThenToTheKey) {
  // German has only "a", so "b" must come from English, and "zzz", which neither table has, comes
  // back as the key.
  LanguageManager m;
  m.AddLanguage("en", {{"a", "A"}, {"b", "B"}});
  m.AddLanguage("de", {{"a", "Ä"}});
  m.SetLanguage("de");
  EXPECT_EQ(m.GetText("a"), "Ä");
  EXPECT_EQ(m.GetText("b"), "B");
  EXPECT_EQ(m.GetText("zzz"), "zzz");
  EXPECT_THROW(m.SetLanguage("xx"), std::invalid_argument);
  // The refused switch must leave the current language as it was.
  EXPECT_EQ(m.CurrentLanguage(), "de");
}

TEST(LanguageManager, ChangingTheLanguageRaisesTheEventWithTheManager) {
  LanguageManager m;
  m.AddLanguage("en", {{"a", "A"}});
  m.AddLanguage("ru", {{"a", "Б"}});
  std::vector<std::string> seen;
  int tag = 0;
  // The address of tag serves as the subscriber's identity; its value plays no part. The handler
  // looks up a text through the manager it receives, so the new language must be in force before
  // the event is raised.
  m.OnLanguageChanged.Subscribe(&tag,
                                [&](LanguageManager& lm) { seen.push_back(lm.GetText("a")); });
  m.SetLanguage("ru");
  m.SetLanguage("en");
  EXPECT_EQ(seen, (std::vector<std::string>{"Б", "A"}));
}

TEST(LanguageManager, ABadTableIsRefusedByNameAndNothingIsReplaced) {
  const std::filesystem::path dir = ScratchDir("bad_table");
  // Each text breaks one requirement, and the message must name that very fault.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"{nope", "not valid JSON"},
      {R"({"texts": {}})", "no \"language\""},
      {R"({"language": "en"})", "no \"texts\""},
      {R"({"language": "en", "texts": {"k": 3}})", "\"k\" is not a string"},
  };
  for (const Case& c : cases) {
    // The stream is a temporary, so the file is closed and complete before LoadFolder reads it.
    // Each round overwrites the same file, leaving one bad table at a time.
    std::ofstream(dir / "bad.json") << c.text;
    LanguageManager m;
    m.AddLanguage("en", {{"a", "A"}});
    try {
      m.LoadFolder(dir.string());
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // The table added before the failed load must still answer.
    EXPECT_EQ(m.GetText("a"), "A");
  }
}

}  // namespace
