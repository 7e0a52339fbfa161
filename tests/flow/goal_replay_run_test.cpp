// Whole game: the real executable in free play with the bot. Every goal is replayed once on
// the board in the stands while the celebration runs; the board's picture is drawn only when
// a picture is made, and drawing it changes nothing in the game (the headset camera included).
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/support/bot_line.h"
#include "tests/support/png_picture.h"
#include "tests/support/run_binary.h"

namespace {

int Count(const std::string& log, const std::string& text) {
  int n = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

double FirstTime(const std::string& log, const std::string& text) {
  const size_t at = log.find(" I " + text);
  if (at == std::string::npos) return -1;
  return std::stod(log.substr(log.rfind('\n', at) + 1));
}

// Pixels of the picture's upper third that are grass green: the stands and the sky above the
// goal have none, the replay's picture of the pitch has many.
int GreenHigh(const PngPicture& p) {
  int n = 0;
  for (int y = 0; y < p.height / 3; ++y)
    for (int x = 0; x < p.width; ++x) {
      auto [r, g, b] = p.At(x, y);
      n += g > r + 40 && g > b + 40;
    }
  return n;
}

std::string DumpWithoutClock(const std::string& path) {
  return std::regex_replace(ReadFile(path), std::regex(R"("FPS: [^"]*")"), "\"FPS: N\"");
}

TEST(GoalReplayRun, EveryGoalIsReplayedOnceOnTheBoardAndTheHeadsetNeverMoves) {
  const std::string d = ScratchDir("goal_replay");
  const std::string game = "--headless --seed 5 --start-scene freeScene --player bot ";
  // A long run: each goal its replay, one at a time.
  RunResult r =
      RunVrfootball(game + "--seconds 45 --log " + d + "/long.txt --prefs " + d + "/p1.json");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string log = ReadFile(d + "/long.txt");
  const BotLine bot = LastBotLine(log);
  ASSERT_GE(bot.goals, 2) << log;
  EXPECT_EQ(Count(log, " I replay of the goal\n"), bot.goals);
  EXPECT_EQ(Count(log, " I replay over\n"), bot.goals);
  const double begins = FirstTime(log, "replay of the goal"), ends = FirstTime(log, "replay over");
  ASSERT_GT(begins, 0);
  // It begins under a second after the goal's celebration starts and is over before the
  // celebration's 6 s are.
  EXPECT_EQ(Count(log, " I replay: goal kept\n"), bot.goals);
  const double goal = FirstTime(log, "replay: goal kept");
  EXPECT_GT(begins - goal, 0.5);
  EXPECT_LT(begins - goal, 1.0);
  EXPECT_GT(ends - begins, 3.0);
  EXPECT_LT(ends - begins, 4.5);

  // The same run up to the middle of the first replay, with pictures before and during it, and
  // without any picture: the same game.
  const std::string upTo = "--seconds " + std::to_string(begins + 1.5);
  const std::string before = d + "/before.png@" + std::to_string(begins - 0.3);
  const std::string during = d + "/during.png@" + std::to_string(begins + 1.0);
  r = RunVrfootball(game + upTo + " --log " + d + "/a.txt --prefs " + d + "/p2.json --screenshot " +
                    before + " --screenshot " + during + " --dump-scene " + d + "/a.json");
  ASSERT_EQ(r.status, 0) << r.output;
  r = RunVrfootball(game + upTo + " --log " + d + "/b.txt --prefs " + d + "/p3.json --dump-scene " +
                    d + "/b.json");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(DumpWithoutClock(d + "/a.json"), DumpWithoutClock(d + "/b.json"));

  const PngPicture quiet = LoadPng(d + "/before.png"), replay = LoadPng(d + "/during.png");
  ASSERT_GT(quiet.width, 0);
  ASSERT_GT(replay.width, 0);
  EXPECT_LT(GreenHigh(quiet), 200);
  EXPECT_GT(GreenHigh(replay), 3000) << "the board shows the pitch again";
}

}  // namespace
