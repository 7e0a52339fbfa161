// Whole game: the real executable headless from the full launch, the bot playing one arcade
// round on real physics, with the sensor and head-only.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>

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
  std::regex line(R"(I engine: bot kicks \d+ goals \d+ headers \d+ saves \d+ round (\d+)/10)");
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
  EXPECT_EQ((*shown)["text"], "GOALS " + std::to_string(goals) + "/10");
  EXPECT_EQ(r.dump["activeScene"], "arcadeScene");

  Round again = DefaultRun("round_default2", "");
  EXPECT_EQ(again.log, r.log) << "one seed, one game";
}

// Head-only: the start button starts it, the balls come from the drop machines, and the
// round ends at the head-only table where the sensor table was placed.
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
  EXPECT_EQ((*shown)["text"], "GOALS " + std::to_string(RoundGoals(r.log)) + "/10");
}

// With a time limit the bot goes on from the table: it looks at "Button" and the next start
// returns to the menu, where it stays.
TEST(RoundRun, FromTheFinalTableTheButtonLeadsBackToTheMenu) {
  std::string log =
      RunForLog("round_back", "--headless --player bot:arcade --seconds 300 --seed 11");
  size_t table = After(log, "bot: final table");
  size_t look = After(log, "bot: look at Button", table);
  size_t leave = After(log, "I StartGameModeChange\n", look);
  size_t menu = After(log, "engine: scene loaded changeModeScene", leave);
  ASSERT_NE(menu, std::string::npos) << log;
  EXPECT_EQ(After(log, "engine: scene loaded", menu + 10), std::string::npos) << "stays";
  EXPECT_NE(After(log, "modechanger destroyed", leave), std::string::npos);
}

}  // namespace
