// Whole game: the real executable headless from the full launch, the bot playing one arcade
// round on real physics, with the sensor and head-only.
#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "tests/support/png_picture.h"
#include "tests/support/run_binary.h"

namespace {

const nlohmann::json* Named(const nlohmann::json& dump, const std::string& name) {
  for (const auto& o : dump["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}

// The log's lines in order: the position of the first line at or after `from` containing
// `text`, or npos.
size_t After(const std::string& log, const std::string& text, size_t from = 0) {
  return from == std::string::npos ? from : log.find(text, from);
}

int RoundGoals(const std::string& log) {
  std::smatch m;
  std::regex line(
      R"(I engine: bot kicks \d+ goals \d+ headers \d+ saves \d+ blocks \d+ round (\d+)/10)");
  return std::regex_search(log, m, line) ? std::stoi(m[1]) : -1;
}

struct Round {
  std::string log;
  nlohmann::json dump;
};

// The default run: nobody chosen, no start scene, no time limit.
Round DefaultRun(const std::string& name, const std::string& extra) {
  Round r;
  std::string dir = ScratchDir(name);
  r.log = RunForLog(name, "--headless --seed 11 --dump-scene " + dir + "/d.json" + extra);
  if (!r.log.empty()) r.dump = nlohmann::json::parse(ReadFile(dir + "/d.json"));
  return r;
}

// Launch, menu, calibration, the ten shots and the wall, the final table: the run ends there
// by itself, the table shows the round's goals as the bot's last line counts them, and a
// second run with the seed logs the same.
TEST(RoundRun, TheDefaultRunPlaysOneArcadeRoundAndEndsAtTheFinalTable) {
  Round r = DefaultRun("round_default", "");
  ASSERT_FALSE(r.log.empty());
  size_t arcade = After(r.log, "engine: scene loaded arcadeScene");
  size_t start = After(r.log, "I startgame\n", After(r.log, "bot: t-pose", arcade));
  size_t wall = After(r.log, "GUYS!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!1", start);
  size_t table = After(r.log, "bot: final table", wall);
  ASSERT_NE(table, std::string::npos) << r.log;
  EXPECT_EQ(After(r.log, "engine: scene loaded", table), std::string::npos) << "ends at the table";
  int goals = RoundGoals(r.log);
  ASSERT_GE(goals, 0);
  const nlohmann::json* shown = Named(r.dump, "FinalTableGoals");
  ASSERT_TRUE(shown);
  EXPECT_TRUE((*shown)["activeInHierarchy"].get<bool>());
  EXPECT_EQ((*shown)["text"], "SCORE: " + std::to_string(goals) + "/10");
  EXPECT_EQ(r.dump["activeScene"], "arcadeScene");

  Round again = DefaultRun("round_default2", "");
  EXPECT_EQ(again.log, r.log) << "one seed, one game";
}

// The final table in the headset view at the end of the default run: the table over the
// pitch, the avatar's head (where the round has placed the body) not in the way.
TEST(RoundRun, TheFinalTableShowsInTheHeadsetView) {
  std::string dir = ScratchDir("round_headset");
  std::string log =
      RunForLog("round_headset", "--headless --seed 11 --screenshot " + dir + "/final.png");
  ASSERT_NE(After(log, "bot: final table"), std::string::npos) << log;
  PngPicture p = LoadPng(dir + "/final.png");
  ASSERT_EQ(p.width, 1280);
  auto skin = [](std::array<int, 3> c) { return c[0] > c[1] + 15 && c[1] > c[2] + 10; };
  // The table's rows under the top of the view (the lens's part of the picture: 905 x 509 in
  // the middle): a lit lamp in the second column (green a goal, red a miss), the speeds in white.
  int lamps = 0, figures = 0, around = 0, skinAround = 0;
  for (int y = 185; y < 590; ++y) {
    for (int x = 578; x < 599; ++x) {
      auto c = p.At(x, y);
      const bool goal = c[0] < 120 && c[1] > 200 && c[2] < 150;
      const bool miss = c[0] > 200 && c[1] < 120 && c[2] < 120;
      lamps += goal || miss;
    }
    for (int x = 640; x < 740; ++x) {
      auto c = p.At(x, y);
      figures += c[0] > 240 && c[1] > 240 && c[2] > 240;
    }
  }
  for (int y = 120; y < 660; y += 6)
    for (int x : {40, 160, 280, 1000, 1120, 1240}) {
      ++around;
      skinAround += skin(p.At(x, y));
    }
  EXPECT_GT(lamps, 10 * 300) << "ten lamps lit";
  EXPECT_GT(figures, 400) << "the speeds";
  EXPECT_LT(skinAround, around / 20) << skinAround << " of " << around << " look like skin";
}

// With the sensor the calibration prompts show over the calibration view while the T-pose is
// asked for, and are gone once it has started the round.
TEST(RoundRun, TheCalibrationPromptsGoWithTheCalibration) {
  const struct {
    double seconds;
    bool shown;
  } cases[] = {{9, true}, {30, false}};
  for (const auto& c : cases) {
    std::string dir = ScratchDir("round_prompts");
    std::string log = RunForLog("round_prompts",
                                "--headless --player bot:arcade --seed 11 --seconds " +
                                    std::to_string(c.seconds) + " --dump-scene " + dir + "/d.json");
    ASSERT_EQ(After(log, "I startgame\n") != std::string::npos, !c.shown) << log;
    nlohmann::json dump = nlohmann::json::parse(ReadFile(dir + "/d.json"));
    for (const char* name : {"calibration1", "calibration2"}) {
      const nlohmann::json* prompt = Named(dump, name);
      ASSERT_TRUE(prompt) << name;
      EXPECT_TRUE((*prompt)["active"].get<bool>()) << name << " (hidden only head-only)";
      EXPECT_EQ((*prompt)["activeInHierarchy"].get<bool>(), c.shown) << name << " at " << c.seconds;
    }
  }
}

// Head-only: the start button starts it, the balls come from the drop machines, the headers
// score, and the round ends at the head-only table where the sensor table was placed.
TEST(RoundRun, HeadOnlyTheRoundEndsAtItsOwnTable) {
  Round r = DefaultRun("round_head", " --library-load fail:3");
  ASSERT_FALSE(r.log.empty());
  size_t start = After(r.log, "I startgame\n", After(r.log, "bot: look at Button"));
  size_t table = After(r.log, "bot: final table", After(r.log, "GUYS!!", start));
  ASSERT_NE(table, std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("bot: t-pose"), std::string::npos);
  const nlohmann::json* head = Named(r.dump, "NoVrTable");
  const nlohmann::json* sensor = Named(r.dump, "FinalTable");
  ASSERT_TRUE(head && sensor);
  EXPECT_TRUE((*head)["activeInHierarchy"].get<bool>());
  EXPECT_FALSE((*sensor)["activeInHierarchy"].get<bool>());
  EXPECT_EQ((*head)["position"], (*sensor)["position"]);
  const nlohmann::json* shown = Named(r.dump, "NoVrTableGoals");
  ASSERT_TRUE(shown);
  EXPECT_EQ((*shown)["text"], "SCORE: " + std::to_string(RoundGoals(r.log)) + "/10");
  EXPECT_GE(RoundGoals(r.log), 1) << "headed goals";
}

// With a time limit the bot goes on from the table: it plays the balls that come after it,
// then looks at "Button" and the next start returns to the menu, where it stays.
TEST(RoundRun, FromTheFinalTableTheButtonLeadsBackToTheMenu) {
  std::string log =
      RunForLog("round_back", "--headless --player bot:arcade --seconds 400 --seed 11");
  size_t table = After(log, "bot: final table");
  size_t look = After(log, "bot: look at Button", table);
  size_t leave = After(log, "I StartGameModeChange\n", look);
  size_t menu = After(log, "engine: scene loaded changeModeScene", leave);
  ASSERT_NE(menu, std::string::npos) << log;
  EXPECT_EQ(After(log, "engine: scene loaded", menu + 10), std::string::npos) << "stays";
  EXPECT_NE(After(log, "modechanger destroyed", leave), std::string::npos);
}

int BotGoals(const std::string& log) {
  std::smatch m;
  std::regex line(R"(I engine: bot kicks \d+ goals (\d+) )");
  return std::regex_search(log, m, line) ? std::stoi(m[1]) : -1;
}

// After the final table the balls keep coming, and they are free-play balls: head-only the
// drop machine's balls fly at the head and are headed (not lost at once behind the goal), with
// the sensor the ball that falls before the player is kicked at the goal (and, for one of a few
// seeds at least, past the keeper); none of them puts the finished round's wall back or moves
// it to another point.
TEST(RoundRun, AfterTheFinalTableTheBallsKeepComing) {
  const struct {
    const char* extra;
    bool headOnly;
    int seed;
  } cases[] = {{" --library-load fail:3", true, 11},
               {"", false, 11},
               {"", false, 12},
               {"", false, 13},
               {"", false, 15}};
  int sensorGoalsAfter = 0;
  for (const auto& c : cases) {
    std::string log =
        RunForLog("round_continue", "--headless --player bot:arcade --seconds 420 --seed " +
                                        std::to_string(c.seed) + c.extra);
    size_t table = After(log, "bot: final table");
    size_t look = After(log, "bot: look at Button", table);
    ASSERT_NE(look, std::string::npos) << log;
    const std::string after = log.substr(table, look - table);
    EXPECT_EQ(after.find("GUYS!!"), std::string::npos) << c.extra;
    EXPECT_EQ(after.find("wristle"), std::string::npos) << "the round stays finished";
    if (c.headOnly) {
      int headers = 0;
      for (size_t at = after.find("bot: header"); at != std::string::npos;
           at = after.find("bot: header", at + 1))
        ++headers;
      EXPECT_GE(headers, 3) << after;
    } else {
      EXPECT_NE(after.find("bot: kick"), std::string::npos) << after;
      sensorGoalsAfter += BotGoals(log) - RoundGoals(log);
    }
  }
  EXPECT_GT(sensorGoalsAfter, 0) << "a kicked ball after the table scores";
}

}  // namespace
