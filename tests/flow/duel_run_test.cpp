// Whole game: the real executable with the bot playing a duel ("Duel" in the mode menu) with
// the sensor and head-only: two arcade rounds, the next player asked in between (with the
// sensor he steps in and takes the T-pose), and the table of both rounds with the winner.
#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/run_binary.h"

namespace {

int Count(const std::string& log, const std::string& text) {
  int n = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

std::string Text(const nlohmann::json& dump, const std::string& name) {
  for (const auto& o : dump["objects"])
    if (o["name"] == name && o.contains("text") && o["activeInHierarchy"].get<bool>())
      return o["text"].get<std::string>();
  return "<no " + name + " shown>";
}

TEST(DuelRun, TwoRoundsInTurnEndAtTheTableWithTheWinner) {
  struct Case {
    const char* name;
    const char* args;
    bool sensor;
  };
  for (const Case& c : {Case{"sensor", "--seed 11", true},
                        Case{"head-only", "--seed 4 --library-load fail:3", false}}) {
    const std::string d = ScratchDir(std::string("duel_") + (c.sensor ? "sensor" : "head"));
    RunResult r =
        RunVrfootball(std::string("--headless --player bot:duel ") + c.args + " --log " + d +
                      "/l.txt --prefs " + d + "/p.json --dump-scene " + d + "/d.json");
    ASSERT_EQ(r.status, 0) << c.name << r.output;
    const std::string log = ReadFile(d + "/l.txt");
    const nlohmann::json dump = nlohmann::json::parse(ReadFile(d + "/d.json"));

    // Player one's round, the handover, player two's round in a fresh arcade scene.
    EXPECT_EQ(Count(log, "I duel: player 1 plays\n"), 1) << c.name;
    EXPECT_EQ(Count(log, "I duel: next player\n"), 1) << c.name;
    EXPECT_EQ(Count(log, "I duel: player 2 plays\n"), 1) << c.name;
    EXPECT_EQ(Count(log, "I engine: scene loaded arcadeScene\n"), 2) << c.name;
    EXPECT_EQ(Count(log, "I bot: final table, goals"), 2) << c.name;
    if (c.sensor) {
      EXPECT_EQ(Count(log, "I bot: player 2 steps in\n"), 1);
      EXPECT_EQ(Count(log, "I bot: t-pose\n"), 2) << "the second player calibrates";
      EXPECT_LT(log.find("I duel: next player"), log.find("I bot: player 2 steps in"));
    }

    // Both rounds as logged, the winner by goals then points, the table showing them.
    std::vector<std::array<int, 2>> rounds;
    const std::regex round(R"(I duel: player (\d) (\d+)/10 (\d+))");
    for (std::sregex_iterator it(log.begin(), log.end(), round), end; it != end; ++it) {
      EXPECT_EQ(std::stoi((*it)[1]), static_cast<int>(rounds.size()) + 1);
      rounds.push_back({std::stoi((*it)[2]), std::stoi((*it)[3])});
    }
    ASSERT_EQ(rounds.size(), 2u) << c.name;
    const std::string verdict = rounds[0] > rounds[1]   ? "PLAYER 1 WINS!"
                                : rounds[1] > rounds[0] ? "PLAYER 2 WINS!"
                                                        : "A DRAW!";
    EXPECT_NE(log.find("I duel: table, " + verdict), std::string::npos) << c.name;
    const std::string table = Text(dump, "DuelTableText");
    for (int p = 0; p < 2; ++p)
      EXPECT_NE(
          table.find("PLAYER " + std::to_string(p + 1) + "   " + std::to_string(rounds[p][0]) +
                     "/10   " + std::to_string(rounds[p][1]) + " pts"),
          std::string::npos)
          << c.name << ": " << table;
    EXPECT_EQ(table.substr(table.rfind('\n') + 1), verdict) << c.name;
  }
}

}  // namespace
