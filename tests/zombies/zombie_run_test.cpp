// Zombie mode through the real executable: the bot picks "ZombieMode", plays a game until a
// zombie reaches it, starts a second one with "Button" and plays it to its end.
#include <gtest/gtest.h>

#include <regex>

#include "tests/support/run_binary.h"

namespace {

std::vector<size_t> All(const std::string& log, const std::string& text) {
  std::vector<size_t> at;
  for (size_t p = log.find(text); p != std::string::npos; p = log.find(text, p + 1))
    at.push_back(p);
  return at;
}

TEST(ZombieRun, TheBotPlaysTwoGamesAndTheLastScoreIsStored) {
  const struct {
    const char* name;
    const char* extra;
    bool kicks;  // with a sensor the bot kicks at the zombies and kills some
  } cases[] = {{"zombie_sensor", "", true}, {"zombie_headonly", " --library-load fail:3", false}};
  for (const auto& c : cases) {
    std::string d = ScratchDir(c.name);
    RunResult r = RunVrfootball("--headless --player bot:zombie --seconds 400 --seed 9 --log " + d +
                                "/l.txt --prefs " + d + "/p.json" + c.extra);
    ASSERT_EQ(r.status, 0) << r.output;
    std::string log = ReadFile(d + "/l.txt");
    std::vector<size_t> starts = All(log, "I apocalipseStarted"), ends = All(log, "I endApocal");
    ASSERT_EQ(starts.size(), 2u) << c.name;
    ASSERT_EQ(ends.size(), 2u) << c.name;
    EXPECT_TRUE(starts[0] < ends[0] && ends[0] < starts[1] && starts[1] < ends[1]) << c.name;
    EXPECT_NE(log.find("engine: scene loaded apocalypseScene"), std::string::npos);
    std::smatch m;
    std::regex game("engine: bot zombie game 2 kills (\\d+) goals (\\d+) score (\\d+)");
    ASSERT_TRUE(std::regex_search(log, m, game)) << c.name;
    const int score = std::stoi(m[3]);
    EXPECT_EQ(score, std::stoi(m[1]) * 10 + std::stoi(m[2]) * 30);
    std::string prefs = ReadFile(d + "/p.json");
    std::smatch s;
    ASSERT_TRUE(std::regex_search(prefs, s, std::regex("\"topZombieScore\": (\\d+)"))) << prefs;
    EXPECT_EQ(std::stoi(s[1]), score) << c.name;
    if (c.kicks) {
      std::string first = log.substr(starts[0], ends[0] - starts[0]);
      EXPECT_GT(All(first, "explosionAddForce").size(), 2u) << "zombies thrown by balls";
      EXPECT_NE(log.find("bot: kick"), std::string::npos);
    } else {
      EXPECT_EQ(log.find("bot: kick"), std::string::npos);
      EXPECT_NE(log.find("bot: look at leftDrop"), std::string::npos);
    }
  }
}

}  // namespace
