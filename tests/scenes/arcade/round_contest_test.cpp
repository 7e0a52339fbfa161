// Whole rounds as a player plays them: the real executable headless in the arcade scene, the
// bot kicking (or heading) every ball of a round with a person's spread, one ball object reused
// for every shot, on real physics, over a table of seeds. Every shot that reaches the keeper's
// zone wakes him, every ball that crosses the wall's zone throws the wall, no ball goes
// through a standing figure, and the round's goals lie in the band of the difficulty.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_binary.h"

namespace {

struct Shot {
  int number = 0;
  std::string result;
  bool keeperZone = false, hunted = false, wallZone = false, wallReacted = false;
  int through = 0;
};

struct Round {
  std::string args;
  int status = -1;
  std::string log;
  std::vector<Shot> shots;
  int goals = -1, saves = -1, blocks = -1;
};

void Read(Round& r) {
  std::regex shot(
      R"(I bot: shot (\d+) (\w+), keeper zone ([YN]) hunt ([YN]), wall zone ([YN]) reacted )"
      R"(([YN]), through (\d+)\n)");
  for (auto it = std::sregex_iterator(r.log.begin(), r.log.end(), shot);
       it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    r.shots.push_back({std::stoi(m[1]), m[2], m[3] == "Y", m[4] == "Y", m[5] == "Y", m[6] == "Y",
                       std::stoi(m[7])});
  }
  std::smatch m;
  std::regex end(R"(I engine: bot kicks \d+ goals \d+ headers \d+ saves (\d+) blocks (\d+) )"
                 R"(round (\d+)/10)");
  if (std::regex_search(r.log, m, end)) {
    r.saves = std::stoi(m[1]);
    r.blocks = std::stoi(m[2]);
    r.goals = std::stoi(m[3]);
  }
}

size_t Count(const std::string& log, const std::string& text) {
  size_t n = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

// One round for each seed at `difficulty`, four runs at a time; each ends at its final table.
std::vector<Round> PlayRounds(const std::string& name, const std::string& difficulty, bool headOnly,
                              int seeds) {
  std::vector<Round> rounds(static_cast<size_t>(seeds));
  std::vector<std::string> dirs;
  for (int i = 0; i < seeds; ++i) {
    dirs.push_back(ScratchDir(name + std::to_string(i + 1)));
    rounds[i].args = "--headless --player bot:arcade --start-scene arcadeScene --seed " +
                     std::to_string(i + 1) + " --difficulty " + difficulty +
                     (headOnly ? " --library-load fail:3" : "");
  }
  constexpr int kAtOnce = 4;
  for (int first = 0; first < seeds; first += kAtOnce) {
    std::vector<std::thread> runs;
    for (int i = first; i < std::min(seeds, first + kAtOnce); ++i)
      runs.emplace_back([&, i] {
        const std::string& d = dirs[i];
        rounds[i].status =
            RunVrfootball(rounds[i].args + " --log " + d + "/l.txt --prefs " + d + "/p.json")
                .status;
        rounds[i].log = ReadFile(d + "/l.txt");
      });
    for (std::thread& t : runs) t.join();
  }
  for (Round& r : rounds) Read(r);
  return rounds;
}

// Every shot of every round: contested by the keeper when it reached his zone, by the wall when
// it crossed the wall's; none through a standing figure. Every round: the keeper touched the
// ball, one ball object played all of it, and the wall was thrown (`wallEveryRound`; else in
// the rounds that crossed its zone: an easy round may score every ball before the wall
// stands). Returns the goals of all rounds.
int CheckRounds(const std::vector<Round>& rounds, bool wallEveryRound) {
  int goals = 0;
  for (const Round& r : rounds) {
    SCOPED_TRACE(r.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.log.find("I bot: final table"), std::string::npos) << "the round ends";
    EXPECT_GE(r.shots.size(), 10u) << "a shot at least for each of the ten results";
    for (const Shot& s : r.shots) {
      SCOPED_TRACE("shot " + std::to_string(s.number) + " " + s.result);
      EXPECT_TRUE(!s.keeperZone || s.hunted) << "in the keeper's zone, and he did not hunt";
      EXPECT_TRUE(!s.wallZone || s.wallReacted) << "across the wall's zone, and it stood";
      EXPECT_EQ(s.through, 0) << "through a standing figure";
    }
    EXPECT_GT(r.saves, 0) << "the keeper touched the ball";
    const bool crossed =
        std::any_of(r.shots.begin(), r.shots.end(), [](const Shot& s) { return s.wallZone; });
    if (wallEveryRound || crossed) {
      EXPECT_GT(Count(r.log, "I wallHunting\n"), 0u) << "the wall was thrown";
    }
    EXPECT_EQ(Count(r.log, "I START !!!!!!!!! ballmanager\n"), 1u) << "one ball object";
    goals += r.goals;
  }
  return goals;
}

// Normal: with the sensor the bot scores 40-70 % of its rounds' ten results, head-only 30-60 %.
TEST(RoundContest, OnNormalEveryShotIsContestedAndTheGoalsLieInTheirBand) {
  const struct {
    bool headOnly;
    double low, high;
  } cases[] = {{false, 0.4, 0.7}, {true, 0.3, 0.6}};
  constexpr int kSeeds = 6;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.headOnly ? "head-only" : "sensor");
    const int goals = CheckRounds(PlayRounds("contest_normal", "normal", c.headOnly, kSeeds), true);
    EXPECT_GE(goals, c.low * 10 * kSeeds);
    EXPECT_LE(goals, c.high * 10 * kSeeds);
  }
}

// Easy lets clearly more in, hard clearly fewer, with the sensor and head-only.
TEST(RoundContest, EasyAndHardKeepersLetInMoreAndFewer) {
  const struct {
    const char* difficulty;
    bool headOnly;
    double low, high;
  } cases[] = {{"easy", false, 0.6, 1.0},
               {"hard", false, 0.2, 0.55},
               {"easy", true, 0.7, 1.0},
               {"hard", true, 0.0, 0.25}};
  constexpr int kSeeds = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.difficulty) + (c.headOnly ? " head-only" : " sensor"));
    const int goals =
        CheckRounds(PlayRounds("contest_level", c.difficulty, c.headOnly, kSeeds), false);
    EXPECT_GE(goals, c.low * 10 * kSeeds);
    EXPECT_LE(goals, c.high * 10 * kSeeds);
  }
}

}  // namespace
