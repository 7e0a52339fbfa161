// Zombie mode through the real executable: the bot picks "ZombieMode", plays a game until a
// zombie reaches it, starts a second one with "Button" and plays it to its end. With a sensor
// it kicks at the zombies, without one it heads the machines' balls at them: both kill, each
// zombie once, and the game ramps up until one gets through.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "tests/support/png_picture.h"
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
    bool kicks;             // with a sensor the bot kicks at the zombies and kills some
    int seconds;            // headers keep the zombies off longer: two games take longer
    int shortest, longest;  // a game's length
  } cases[] = {{"zombie_sensor", "", true, 600, 60, 240},
               {"zombie_headonly", " --library-load fail:3", false, 900, 120, 300}};
  for (const auto& c : cases) {
    std::string d = ScratchDir(c.name);
    RunResult r =
        RunVrfootball("--headless --player bot:zombie --seconds " + std::to_string(c.seconds) +
                      " --seed 9 --log " + d + "/l.txt --prefs " + d + "/p.json --dump-scene " + d +
                      "/d.json" + c.extra);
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
    EXPECT_GT(std::stoi(m[1]), 0) << c.name << ": kills";
    EXPECT_EQ(score, std::stoi(m[1]) * 10 + std::stoi(m[2]) * 30);
    // Each game: a kill is a zombie falling (its ragdoll switched on) while the game runs,
    // once; the zombies still standing fall after the end, for nothing.
    const std::regex each(
        R"(engine: bot zombie game (\d) kills (\d+) goals \d+ score \d+ zombies (\d+) seconds (\d+))");
    int games = 0;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), each); it != std::sregex_iterator();
         ++it, ++games) {
      const int game = std::stoi((*it)[1]) - 1, kills = std::stoi((*it)[2]);
      const int zombies = std::stoi((*it)[3]), seconds = std::stoi((*it)[4]);
      ASSERT_LT(game, 2);
      std::string during = log.substr(starts[game], ends[game] - starts[game]);
      const int falls = static_cast<int>(All(during, " I explosionAddForce\n").size() +
                                         All(during, " I nodmg\n").size());
      EXPECT_EQ(kills, falls) << c.name << " game " << game + 1;
      EXPECT_LT(kills, zombies) << c.name << ": one got through";
      EXPECT_GE(seconds, c.shortest) << c.name << " game " << game + 1;
      EXPECT_LE(seconds, c.longest) << c.name << " game " << game + 1;
    }
    EXPECT_EQ(games, 2) << c.name;
    std::string prefs = ReadFile(d + "/p.json");
    std::smatch s;
    ASSERT_TRUE(std::regex_search(prefs, s, std::regex("\"topZombieScore\": (\\d+)"))) << prefs;
    EXPECT_EQ(std::stoi(s[1]), score) << c.name;
    // The score shown stays the game's, whatever the ball does after the end.
    nlohmann::json dump = nlohmann::json::parse(ReadFile(d + "/d.json"));
    for (const auto& o : dump["objects"])
      if (o["name"] == "ZombieScoreText") {
        EXPECT_EQ(o.value("text", ""), "Score: " + m[3].str());
      }
    // The run's closing line sums the games (and counts the headers); free play's line with
    // its kicks and goals of the pitch is not there.
    int kills = 0, goals = 0;
    const std::regex sums(R"(engine: bot zombie game \d kills (\d+) goals (\d+))");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), sums); it != std::sregex_iterator();
         ++it) {
      kills += std::stoi((*it)[1]);
      goals += std::stoi((*it)[2]);
    }
    std::smatch close;
    ASSERT_TRUE(std::regex_search(
        log, close,
        std::regex(R"(engine: bot zombie kills (\d+) goals (\d+) headers (\d+) games 2\n)")))
        << c.name;
    EXPECT_EQ(std::stoi(close[1]), kills) << c.name;
    EXPECT_EQ(std::stoi(close[2]), goals) << c.name;
    const int headers = std::stoi(close[3]);
    EXPECT_EQ(headers, static_cast<int>(All(log, "bot: header\n").size())) << c.name;
    if (!c.kicks) {
      EXPECT_GT(headers, 0) << c.name;
    }
    EXPECT_EQ(log.find("engine: bot kicks"), std::string::npos) << c.name;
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

// A player who does nothing scores nothing: head-only the game starts at once, with a sensor
// from a T-pose; the first zombie to arrive ends it, and the zombies still standing fall for
// nothing.
TEST(ZombieRun, APlayerWhoDoesNothingScoresNothing) {
  const struct {
    const char* name;
    const char* player;
  } cases[] = {{"zombie_none", "none --library-load fail:3"}, {"zombie_still", "script:"}};
  for (const auto& c : cases) {
    std::string d = ScratchDir(c.name);
    std::string player = c.player;
    if (player == "script:") {
      std::ofstream(d + "/still.txt") << "0 tpose 3\n4 stand\n";
      player += d + "/still.txt";
    }
    RunResult r = RunVrfootball(
        "--headless --start-scene apocalypseScene --seconds 40 --seed 3 "
        "--player " +
        player + " --log " + d + "/l.txt --prefs " + d + "/p.json");
    ASSERT_EQ(r.status, 0) << r.output;
    std::string log = ReadFile(d + "/l.txt");
    ASSERT_EQ(All(log, "I apocalipseStarted").size(), 1u) << c.name;
    ASSERT_EQ(All(log, "I endApocal").size(), 1u) << c.name;
    EXPECT_GT(All(log, "I nodmg").size(), 0u) << c.name << ": zombies fell at the end";
    nlohmann::json prefs = nlohmann::json::parse(ReadFile(d + "/p.json"));
    EXPECT_EQ(prefs.value("topZombieScore", -1), 0) << c.name;
    EXPECT_EQ(prefs.value("bestZombieScore", -1), 0) << c.name;
  }
}

// The score shows on the screen in the upper left of the headset view, as the board behind the
// graveyard shows it: "Score: " and the points.
TEST(ZombieRun, TheScoreShowsInTheHeadsetViewAsOnTheBoard) {
  std::string d = ScratchDir("zombie_score_view");
  RunResult r = RunVrfootball(
      "--headless --start-scene apocalypseScene --player bot:zombie --seconds 25 --seed 9 --log " +
      d + "/l.txt --prefs " + d + "/p.json --dump-scene " + d + "/d.json --screenshot " + d +
      "/z.png");
  ASSERT_EQ(r.status, 0) << r.output;
  nlohmann::json dump = nlohmann::json::parse(ReadFile(d + "/d.json"));
  std::string onScreen, onBoard;
  for (const auto& o : dump["objects"]) {
    if (o["name"] == "ZombieScoreText") onScreen = o.value("text", "");
    if (o["name"] == "ZombieScore") onBoard = o.value("text", "");
  }
  std::smatch m;
  ASSERT_TRUE(std::regex_match(onScreen, m, std::regex("Score: (\\d+)"))) << onScreen;
  EXPECT_GT(std::stoi(m[1]), 0) << "the bot has scored by then";
  EXPECT_EQ(onScreen, onBoard);

  PngPicture p = LoadPng(d + "/z.png");
  ASSERT_EQ(p.width, 1280);
  // The upper left of the lens's part of the picture (905 x 509 in the middle).
  int ink = 0;
  for (int y = 115; y < 155; ++y)
    for (int x = 197; x < 400; ++x) {
      auto c = p.At(x, y);
      ink += c[0] > 180 && c[1] > 160 && c[2] < 120;
    }
  EXPECT_GT(ink, 100) << "the gold score in the upper left";
}

// The dusk is lit: from the player's spot looking ahead the grass in front of him is a green
// one can see, and the headstones stand out light grey with their carving dark on them.
TEST(ZombieRun, TheDuskPitchIsLitAndTheHeadstonesRead) {
  std::string d = ScratchDir("zombie_dusk");
  RunResult r = RunVrfootball(
      "--headless --start-scene apocalypseScene --player none --library-load fail:3 --seconds 1 "
      "--seed 3 --log " +
      d + "/l.txt --prefs " + d + "/p.json --screenshot " + d + "/z.png");
  ASSERT_EQ(r.status, 0) << r.output;
  PngPicture p = LoadPng(d + "/z.png");
  ASSERT_EQ(p.width, 1280);
  // The grass between the player and the graveyard: the picture's lower fifth.
  double green = 0, grassLight = 0;
  int n = 0;
  for (int y = 580; y < 720; y += 2)
    for (int x = 0; x < 1280; x += 4, ++n) {
      auto c = p.At(x, y);
      grassLight += (c[0] + c[1] + c[2]) / 3.0;
      green += c[1] - std::max(c[0], c[2]);
    }
  // (The dwell bar, drawn full there before a dwell hid it, added a little.)
  EXPECT_GT(grassLight / n, 27) << "the grass, not nearly black";
  EXPECT_GT(green / n, 10) << "and green";
  // The headstones in the band just below the horizon: light grey, and the carving's dark ink
  // between light stone on the same row.
  int stone = 0, carved = 0;
  for (int y = 400; y < 540; ++y)
    for (int x = 2; x < 1278; ++x) {
      auto c = p.At(x, y);
      const int lo = std::min({c[0], c[1], c[2]}), hi = std::max({c[0], c[1], c[2]});
      if (lo > 110 && hi - lo < 30) ++stone;
      auto l = p.At(x - 2, y), rt = p.At(x + 2, y);
      if (hi < 80 && l[1] > 110 && rt[1] > 110 && std::abs(l[0] - l[2]) < 30) ++carved;
    }
  EXPECT_GT(stone, 3000) << "light headstones";
  EXPECT_GT(carved, 20) << "with dark carving on them";
}

}  // namespace
