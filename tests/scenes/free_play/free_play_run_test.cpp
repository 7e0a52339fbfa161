// Whole game: the real executable in free play with the bot, headless on real physics.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/bot_line.h"
#include "tests/support/run_binary.h"

namespace {

int CountLines(const std::string& log, const std::regex& pattern) {
  int n = 0;
  std::istringstream in(log);
  for (std::string l; std::getline(in, l);) n += std::regex_search(l, pattern);
  return n;
}

// Each run starts from preferences of its own (a run keeps its best kick there).
std::string RunFreePlay(const std::string& dir, const std::string& name, int seconds) {
  std::string log = dir + "/" + name + ".txt";
  RunResult r = RunVrfootball("--headless --start-scene freeScene --player bot --seconds " +
                              std::to_string(seconds) + " --seed 7 --log " + log + " --prefs " +
                              dir + "/" + name + "_prefs.json");
  EXPECT_EQ(r.status, 0) << r.output;
  return ReadFile(log);
}

TEST(FreePlayRun, BotKicksAndScoresAndTheSameSeedGivesTheSameLog) {
  std::string dir = ScratchDir("free_play");
  std::string first = RunFreePlay(dir, "a", 75);
  BotLine b = LastBotLine(first);
  ASSERT_GE(b.kicks, 0) << "no bot line";
  EXPECT_GE(b.kicks, 3);
  EXPECT_GE(2 * b.goals, b.kicks) << "kicks " << b.kicks << " goals " << b.goals;
  // The kicks' speed lines and the balls' restarts.
  EXPECT_GE(CountLines(first, std::regex(R"(^\d+\.\d{3} I -?[0-9.e+-]+ speed$)")), b.kicks);
  EXPECT_GE(CountLines(first, std::regex(R"(^\d+\.\d{3} I !!!!!!!!!!!!False$)")), 2);
  EXPECT_EQ(RunFreePlay(dir, "b", 75), first);
}

// A header: the player calibrates, touches the head button with the left hand and heads the
// ball the drop machine throws at him; it goes back towards the goal side instead of flying on
// past him.
TEST(FreePlayRun, ScriptedHeaderSendsTheThrownBallBack) {
  std::string dir = ScratchDir("free_play_header");
  std::string script = dir + "/header.txt";
  {
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("0 tpose 2.5\n4 touch left HeadButton\n6.35 header\n", f);
    std::fclose(f);
  }
  RunResult r = RunVrfootball("--headless --start-scene freeScene --player script:" + script +
                              " --seconds 7.2 --seed 7 --log " + dir + "/l.txt --prefs " + dir +
                              "/prefs.json --dump-scene " + dir + "/dump.json");
  ASSERT_EQ(r.status, 0) << r.output;
  std::string log = ReadFile(dir + "/l.txt");
  EXPECT_EQ(CountLines(log, std::regex(R"( I buttonPushToHead$)")), 1);
  // The thrown ball's position at the end: back on the machine's side of the player (z < 2.5).
  nlohmann::json dump = nlohmann::json::parse(ReadFile(dir + "/dump.json"));
  int balls = 0;
  for (const auto& o : dump["objects"]) {
    if (o["name"] != "Ball(Clone)") continue;
    ++balls;
    EXPECT_LT(o["position"][2].get<float>(), 2.2f);
  }
  EXPECT_EQ(balls, 1);
}

// A foot kick that points away from the goal stops the ball instead of kicking it (checked
// before the foot swings back through it).
TEST(FreePlayRun, ScriptedKickAwayFromTheGoalLeavesTheBallStopped) {
  std::string dir = ScratchDir("free_play_kick_away");
  RunResult r = RunVrfootball(
      "--headless --start-scene freeScene --player script:tests/fixtures/kick_away.txt "
      "--seconds 6.1 --seed 7 --log " +
      dir + "/l.txt --prefs " + dir + "/prefs.json --dump-scene " + dir + "/dump.json");
  ASSERT_EQ(r.status, 0) << r.output;
  std::string log = ReadFile(dir + "/l.txt");
  EXPECT_GE(CountLines(log, std::regex(R"(^5\.\d{3} I [0-9.]+ speed$)")), 1)
      << "the foot touched it";
  nlohmann::json dump = nlohmann::json::parse(ReadFile(dir + "/dump.json"));
  int balls = 0;
  for (const auto& o : dump["objects"]) {
    if (o["name"] != "Ball(Clone)") continue;
    ++balls;
    EXPECT_NEAR(o["position"][0].get<float>(), 0.f, 0.01f);
    EXPECT_NEAR(o["position"][2].get<float>(), 2.f, 0.01f);
  }
  EXPECT_EQ(balls, 1);
}

// The foot jumps with the sensor's 30 frames a second, in a strong kick farther than the ball
// is wide. Kicks of every strength, started at six times spread over one sensor frame, all
// reach the resting ball and send it towards the goal.
TEST(FreePlayRun, EveryKickReachesTheRestingBallWhateverTheSensorFramesPhase) {
  const std::string dir = ScratchDir("free_play_kick_phases");
  constexpr int kPhases = 6;
  for (const char* strength : {"0.25", "0.5", "0.75", "1"}) {
    int reached = 0;
    for (int k = 0; k < kPhases; ++k) {
      const double at = 5.3 + k / (30.0 * kPhases);
      char script[160];
      std::snprintf(script, sizeof script,
                    "0.5 tpose 3\n3.6 stand\n4.3 step 0.1 -0.2\n%.4f kick right 0 %s\n", at,
                    strength);
      std::FILE* f = std::fopen((dir + "/kick.txt").c_str(), "w");
      ASSERT_TRUE(f);
      std::fputs(script, f);
      std::fclose(f);
      RunResult r =
          RunVrfootball("--headless --start-scene freeScene --player script:" + dir +
                        "/kick.txt --seconds 6.6 --seed 7 --log " + dir + "/l.txt --prefs " + dir +
                        "/p.json --dump-scene " + dir + "/dump.json");
      ASSERT_EQ(r.status, 0) << r.output;
      nlohmann::json dump = nlohmann::json::parse(ReadFile(dir + "/dump.json"));
      for (const auto& o : dump["objects"])
        if (o["name"] == "Ball(Clone)" && o["position"][2].get<float>() < 1.f) ++reached;
    }
    EXPECT_EQ(reached, kPhases) << "strength " << strength;
  }
}

}  // namespace
