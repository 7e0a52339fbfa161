// Whole game: the real executable, headless, with the bot. The best scores are taken from a
// seeded arcade round into the preferences (a corrupt stored value refused with a warning),
// shown on the final table and in the mode menu, kept by a second run, and cleared by
// --reset-scores after a yes on the console; the kick's speed readout shows what is logged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/run_binary.h"

namespace {

struct GameRun {
  std::string log, output;
  nlohmann::json dump, prefs;
  std::string Text(const std::string& path) const {
    for (const auto& o : dump["objects"])
      if (o["path"] == path && o.contains("text")) return o["text"].get<std::string>();
    return "<no " + path + ">";
  }
};

// Runs in the folder `d`, which keeps the preferences from run to run.
GameRun Play(const std::string& d, const std::string& args) {
  RunResult r = RunVrfootball("--headless " + args + " --log " + d + "/l.txt --prefs " + d +
                              "/p.json --dump-scene " + d + "/d.json");
  EXPECT_EQ(r.status, 0) << r.output;
  GameRun run;
  run.output = r.output;
  run.log = ReadFile(d + "/l.txt");
  run.dump = nlohmann::json::parse(ReadFile(d + "/d.json"), nullptr, false);
  run.prefs = nlohmann::json::parse(ReadFile(d + "/p.json"), nullptr, false);
  return run;
}

std::vector<int> Numbers(const std::string& log, const std::regex& re) {
  std::vector<int> out;
  for (std::sregex_iterator it(log.begin(), log.end(), re), end; it != end; ++it)
    out.push_back(std::stoi((*it)[1].str()));
  return out;
}

void WriteFile(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs(text.c_str(), f);
  std::fclose(f);
}

const std::regex kKickLine(R"(I kick speed (\d+) km/h)");

TEST(BestScoresRun, ARoundIsStoredShownKeptAndACorruptValueRefused) {
  const std::string d = ScratchDir("best_scores_round");
  WriteFile(d + "/p.json",
            R"({"acceptedprivacy": 1, "bestArcadeGoals": 57, "bestArcadePoints": 300,
                "bestKickSpeed": "fast", "topZombieScore": 40})");
  const GameRun first = Play(d, "--seed 11");

  // The corrupt values are refused, once each, and the round's results take their place.
  EXPECT_EQ(Numbers(first.log, std::regex(R"(W best score bestArcadeGoals holds (57))")).size(), 1u)
      << first.log;
  EXPECT_NE(first.log.find("W best score bestKickSpeed holds the text \"fast\""),
            std::string::npos);
  const std::vector<int> goals = Numbers(first.log, std::regex(R"(bot: final table, goals (\d+))"));
  ASSERT_EQ(goals.size(), 1u);
  ASSERT_TRUE(first.prefs.is_object());
  EXPECT_EQ(first.prefs["bestArcadeGoals"], goals[0]);
  const int points = first.prefs["bestArcadePoints"].get<int>();
  EXPECT_GE(points, 100 * goals[0]);             // a goal is worth 100 action points
  EXPECT_EQ(first.prefs["topZombieScore"], 40);  // another mode's key is left alone
  const std::string round = std::to_string(goals[0]) + "/10 " + std::to_string(points);
  EXPECT_NE(first.log.find("I NEW BEST! arcade " + round), std::string::npos);

  // Every kick's speed is logged as the readout shows it; the fastest is the best kept, and the
  // final table's fastest is the best of its rows.
  const std::vector<int> kicks = Numbers(first.log, kKickLine);
  ASSERT_GE(kicks.size(), 10u);
  const int fastest = *std::max_element(kicks.begin(), kicks.end());
  EXPECT_EQ(first.prefs["bestKickSpeed"], fastest);
  EXPECT_EQ(first.Text("KickSpeedReadout").substr(0, std::to_string(kicks.back()).size() + 5),
            std::to_string(kicks.back()) + " km/h");
  int bestRow = 0;
  for (int i = 0; i < 10; ++i)
    bestRow = std::max(bestRow, std::stoi(first.Text("ShotBoardCanvas/FinalTable/FinalTableRow" +
                                                     std::to_string(i) + "/Speed")));
  EXPECT_EQ(first.Text("ShotBoardCanvas/FinalTable/FinalTableRecord"),
            "FASTEST " + std::to_string(bestRow) + " km/h\nNEW BEST! " + round);

  // The same round again does not beat itself: the table shows the best kept.
  const GameRun second = Play(d, "--seed 11");
  EXPECT_EQ(second.log.find("NEW BEST!"), std::string::npos);
  EXPECT_EQ(second.log.find("W best score"), std::string::npos);
  EXPECT_EQ(second.Text("ShotBoardCanvas/FinalTable/FinalTableRecord"),
            "FASTEST " + std::to_string(bestRow) + " km/h\nBEST " + round);

  // The mode menu's board shows them.
  const GameRun menu = Play(d, "--start-scene changeModeScene --player none --seconds 0.5");
  EXPECT_EQ(menu.Text("BestScoresBoard/BestScoresText"),
            "BEST SCORES\nArcade " + round + "\nFastest kick " + std::to_string(fastest) +
                " km/h\nZombies -\nTutorial -");
}

TEST(BestScoresRun, ResetScoresClearsOnlyAfterAYes) {
  const std::string d = ScratchDir("best_scores_reset");
  const std::string prefs = d + "/p.json";
  WriteFile(prefs, R"({"acceptedprivacy": 1, "bestArcadeGoals": 7, "bestArcadePoints": 700,
                       "bestKickSpeed": 99, "bestZombieScore": 120, "bestTutorialTime": 95.5})");
  const std::string reset = std::string(VRF_BINARY) + " --reset-scores --prefs " + prefs;
  for (const char* answer : {"no", "", "yess"}) {
    RunResult r = RunCommand("printf '" + std::string(answer) + "\\n' | " + reset + " 2>&1");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Type yes to confirm"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("the best scores are kept"), std::string::npos) << answer;
    EXPECT_EQ(nlohmann::json::parse(ReadFile(prefs))["bestKickSpeed"], 99) << answer;
  }
  RunResult r = RunCommand("printf 'yes\\n' | " + reset + " 2>&1");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("best scores cleared"), std::string::npos) << r.output;
  const nlohmann::json after = nlohmann::json::parse(ReadFile(prefs));
  EXPECT_EQ(after, nlohmann::json::parse(R"({"acceptedprivacy": 1})"));
}

TEST(BestScoresRun, FreePlayShowsEachKicksSpeedAndKeepsTheFastest) {
  const std::string d = ScratchDir("best_scores_free");
  const GameRun run = Play(d, "--seed 5 --start-scene freeScene --player bot --seconds 30");
  const std::vector<int> kicks = Numbers(run.log, kKickLine);
  ASSERT_GE(kicks.size(), 2u) << run.log;
  const std::string last = std::to_string(kicks.back()) + " km/h";
  EXPECT_EQ(run.Text("KickSpeedReadout").substr(0, last.size()), last);
  EXPECT_EQ(run.prefs["bestKickSpeed"], *std::max_element(kicks.begin(), kicks.end()));
  // The first kick of a run without a best is a new best, shown under its speed.
  EXPECT_NE(run.log.find("I NEW BEST! kick"), std::string::npos);
}

}  // namespace

namespace {
TEST(BestScoresRun, TheTutorialsTimeIsKeptAndShownAtItsEnd) {
  const std::string d = ScratchDir("best_scores_tutorial");
  const GameRun run = Play(d, "--seed 3 --player bot:tutorial");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.log, m, std::regex(R"((\d+\.\d+) I tutorial time (\d+:\d\d))")))
      << run.log;
  const std::string shown = m[2].str();
  EXPECT_NE(run.log.find("I NEW BEST! tutorial " + shown), std::string::npos);
  const long took = std::lround(run.prefs["bestTutorialTime"].get<double>());
  char stored[48];
  std::snprintf(stored, sizeof stored, "%ld:%02ld", took / 60, took % 60);
  EXPECT_EQ(stored, shown);
  // The bot ends the run in the menu, whose board has it.
  EXPECT_NE(run.Text("BestScoresBoard/BestScoresText").find("\nTutorial " + shown),
            std::string::npos);
  // The same start with a better best kept: at the training's end its time and that best.
  const std::string d2 = ScratchDir("best_scores_tutorial_kept");
  WriteFile(d2 + "/p.json", R"({"bestTutorialTime": 30})");
  const double end = std::stod(m[1].str()) + 0.5;
  const GameRun again = Play(d2, "--seed 3 --player bot:tutorial --seconds " + std::to_string(end));
  EXPECT_EQ(again.Text("TutorialTime"), "TIME " + shown + "\nBEST 0:30");
  EXPECT_EQ(again.log.find("NEW BEST! tutorial"), std::string::npos);
  EXPECT_EQ(again.prefs["bestTutorialTime"], 30);
}
}  // namespace
