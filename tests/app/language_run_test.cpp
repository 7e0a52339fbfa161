// The captions' language, as the real executable chooses it: --language, then the stored
// choice, then the locale, then English; Russian captions are drawn in Cyrillic.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/render/text_layout.h"
#include "tests/support/png_picture.h"
#include "tests/support/run_binary.h"

namespace {
struct MenuRun {
  std::string caption;  // the Arcade button's
  nlohmann::json prefs;
};

// The mode menu for a second under `locale` (environment assignments), with `args`.
MenuRun RunMenu(const std::string& dir, const std::string& locale, const std::string& args) {
  RunResult r = RunCommand("env -u LANGUAGE -u LC_ALL -u LANG " + locale + " " + VRF_BINARY +
                           " --headless --start-scene changeModeScene --player none --seconds 1 "
                           "--log " +
                           dir + "/l.txt --prefs " + dir + "/p.json --dump-scene " + dir +
                           "/d.json " + args + " 2>&1");
  EXPECT_EQ(r.status, 0) << r.output;
  MenuRun out;
  nlohmann::json dump = nlohmann::json::parse(ReadFile(dir + "/d.json"), nullptr, false);
  if (dump.is_discarded()) return out;
  for (const auto& o : dump["objects"])
    if (o["name"] == "ArcadeModeCaption") out.caption = o.value("text", "");
  out.prefs = nlohmann::json::parse(ReadFile(dir + "/p.json"), nullptr, false);
  return out;
}

// Near-white pixels (caption ink) and pixels unlike the other picture, in the middle third.
struct Difference {
  int ink = 0, differing = 0;
};
Difference Compare(const PngPicture& a, const PngPicture& b) {
  Difference d;
  for (int y = a.height / 3; y < 2 * a.height / 3; ++y)
    for (int x = a.width / 4; x < 3 * a.width / 4; ++x) {
      const auto p = a.At(x, y), q = b.At(x, y);
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++d.ink;
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60) ++d.differing;
    }
  return d;
}

TEST(LanguageRun, OptionThenStoredThenLocaleThenEnglish) {
  const std::string chosen = ScratchDir("language_chosen");
  // --language wins over the locale and is stored.
  MenuRun ru =
      RunMenu(chosen, "LANG=en_US.UTF-8", "--language ru --screenshot " + chosen + "/ru.png");
  EXPECT_EQ(ru.caption, "Аркада");
  EXPECT_EQ(ru.prefs.value("language", ""), "ru");
  TextBlock block = LayoutText(ru.caption, TextAnchor::MiddleCenter);
  ASSERT_EQ(block.glyphs.size(), 6u);
  for (const PlacedGlyph& g : block.glyphs) {
    EXPECT_GE(g.character, 0x400u) << "from the Cyrillic range";
    EXPECT_LE(g.character, 0x45Fu);
  }
  // The stored choice outlasts an English locale.
  EXPECT_EQ(RunMenu(chosen, "LANG=en_US.UTF-8", "").caption, "Аркада");

  // Without a choice the locale decides, and nothing is stored.
  const std::string russian = ScratchDir("language_locale_ru");
  MenuRun byLocale = RunMenu(russian, "LANGUAGE=de:ru LANG=en_US.UTF-8", "");
  EXPECT_EQ(byLocale.caption, "Аркада");
  EXPECT_FALSE(byLocale.prefs.contains("language"));
  const std::string other = ScratchDir("language_locale_de");
  MenuRun english = RunMenu(other, "LANG=de_DE.UTF-8", "--screenshot " + other + "/en.png");
  EXPECT_EQ(english.caption, "Arcade") << "English for a locale without texts";

  const PngPicture ruShot = LoadPng(chosen + "/ru.png"), enShot = LoadPng(other + "/en.png");
  ASSERT_GT(ruShot.width, 0);
  ASSERT_EQ(ruShot.width, enShot.width);
  const Difference d = Compare(ruShot, enShot);
  EXPECT_GT(d.ink, 500) << "the Russian captions are drawn";
  EXPECT_GT(d.differing, 500) << "and differ from the English ones";
}

TEST(LanguageRun, AStoredLanguageWithoutTextsIsPassedOverWithAWarning) {
  const std::string d = ScratchDir("language_stored_bad");
  std::ofstream(d + "/p.json") << R"({"acceptedprivacy": 1, "language": "xx"})";
  MenuRun run = RunMenu(d, "LANG=ru_RU.UTF-8", "");
  EXPECT_EQ(run.caption, "Аркада");
  EXPECT_NE(ReadFile(d + "/l.txt").find(" W engine: the stored language 'xx'"), std::string::npos);
  RunResult bad = RunVrfootball("--language xx --headless");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.output.find("bad value 'xx' for --language (en, ru)"), std::string::npos)
      << bad.output;
}
}  // namespace
