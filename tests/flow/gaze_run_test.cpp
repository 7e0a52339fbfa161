// The real executable from launch to play without touching anything: the gaze menu, free play
// with and without a sensor, and the gaze buttons of free play driven by player scripts.
#include <gtest/gtest.h>

#include <regex>

#include "tests/support/bot_line.h"
#include "tests/support/run_binary.h"

namespace {
// Runs the program headless with a bot or a gaze script and judges it by its log alone. Where
// order matters, a search goes on from an earlier match; the goals, kicks and headers come from
// the last bot line. The bot runs have fixed seeds, and the scripted runs start directly in the
// scene they are about. The wording of the log lines is therefore something these tests depend on.
size_t Find(const std::string& log, const std::string& text, size_t from = 0) {
  return log.find(text, from);
}

TEST(GazeRun, TheBotGoesFromLaunchToFreePlayByGazeAndScores) {
  std::string log = RunForLog("gaze_free", "--headless --player bot:free --seconds 90 --seed 5");
  size_t menu = Find(log, "engine: scene loaded changeModeScene");
  ASSERT_NE(menu, std::string::npos);
  // Searching from the menu's line proves the order: a free scene loaded before the menu would not
  // count.
  size_t free = Find(log, "engine: scene loaded freeScene", menu);
  ASSERT_NE(free, std::string::npos) << "FreeMode pressed by gaze";
  EXPECT_NE(Find(log, "Gravity vector", free), std::string::npos) << "calibrated";
  BotLine b = LastBotLine(log);
  EXPECT_GT(b.goals, 0) << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
}

TEST(GazeRun, WithoutTheSensorTheBotAsksForBallsByGazeAndHeadsThem) {
  std::string log = RunForLog(
      "gaze_headonly", "--headless --player bot:free --seconds 60 --seed 5 --library-load fail:3");
  EXPECT_NE(Find(log, "Nuitrack callback: onInitFailure"), std::string::npos);
  EXPECT_NE(Find(log, "engine: scene loaded freeScene"), std::string::npos);
  EXPECT_NE(Find(log, "bot: look at leftDrop"), std::string::npos);
  EXPECT_EQ(Find(log, "Gravity vector"), std::string::npos) << "nothing to calibrate";
  BotLine b = LastBotLine(log);
  // The failed library load must leave no kicks at all, while headers still count.
  EXPECT_EQ(b.kicks, 0);
  EXPECT_GT(b.headers, 0);
}

TEST(GazeRun, LookingAtTheBackButtonReturnsToTheMenuAndAGlanceAwayRestartsTheDwell) {
  const struct {
    const char* script;
    bool backInMenu;
  } cases[] = {{"tests/fixtures/look_back.txt", true}, {"tests/fixtures/glance_away.txt", false}};
  // Both runs start in the free scene and last equally long, so only the gaze script can make the
  // difference.
  for (const auto& c : cases) {
    std::string log = RunForLog("gaze_back", std::string("--headless --start-scene freeScene ") +
                                                 "--seconds 10 --player script:" + c.script);
    // An empty log has no menu line either and would pass the second case without having tested
    // anything.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(Find(log, "engine: scene loaded changeModeScene") != std::string::npos, c.backInMenu)
        << c.script;
  }
}

TEST(GazeRun, AModeNotBuiltYetLoadsItsWaitingSceneWithAWayBack) {
  std::string log = RunForLog("gaze_arcade",
                              "--headless --start-scene changeModeScene --seconds 8 "
                              "--player script:tests/fixtures/arcade_and_back.txt");
  size_t arcade = Find(log, "engine: scene loaded arcadeScene");
  ASSERT_NE(arcade, std::string::npos);
  // The menu is also the starting scene, so only a load after the arcade's shows that the way back
  // worked.
  EXPECT_NE(Find(log, "engine: scene loaded changeModeScene", arcade), std::string::npos);
}

// The bot without a mode picks free play (the default run plays the arcade: RoundRun).
TEST(GazeRun, AHeadlessRunWithoutATimeLimitEndsAfterTenBalls) {
  // No time limit is given, so the run has to end through the bot's count of balls.
  std::string log = RunForLog("gaze_ten", "--headless --player bot --seed 9");
  EXPECT_NE(Find(log, "bot: 10 balls played"), std::string::npos);
  EXPECT_EQ(LastBotLine(log).kicks, 10);
}

TEST(GazeRun, TheBotFinishesItsRoundAtTheCoarsestFrameTime) {
  // Same seed as the run above, with the frame time set to a quarter of a second: the ten kicks
  // must not depend on fine frames.
  std::string log = RunForLog("gaze_coarse", "--headless --player bot --seed 9 --frame-time 0.25");
  EXPECT_NE(Find(log, "bot: 10 balls played"), std::string::npos);
  EXPECT_EQ(LastBotLine(log).kicks, 10);
}
}  // namespace
