// Whole game: the real executable, headless on real physics, with the bot following the
// tutorial from the mode menu, with and without the sensor; and free mode without it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "tests/support/run_binary.h"

namespace {

int CountLines(const std::string& log, const std::regex& re) {
  int n = 0;
  for (std::sregex_iterator it(log.begin(), log.end(), re), end; it != end; ++it) ++n;
  return n;
}

struct GameRun {
  std::string log;
  nlohmann::json dump;
  const nlohmann::json* Object(const std::string& name) const {
    for (const auto& o : dump["objects"])
      if (o["name"] == name) return &o;
    return nullptr;
  }
};

GameRun RunGame(const std::string& name, const std::string& args) {
  std::string d = ScratchDir(name);
  RunResult r = RunVrfootball("--headless " + args + " --log " + d + "/l.txt --prefs " + d +
                              "/p.json --dump-scene " + d + "/d.json");
  EXPECT_EQ(r.status, 0) << r.output;
  GameRun run;
  run.log = ReadFile(d + "/l.txt");
  std::string dump = ReadFile(d + "/d.json");
  if (!dump.empty()) run.dump = nlohmann::json::parse(dump);
  return run;
}

// With the sensor: the intro's next press, a kicked goal on the kick-button step, the next
// press of the machine's step and the head button's ball; the keeper is still out of play.
TEST(TutorialRun, TheBotKicksAGoalAndReachesTheHeadStep) {
  GameRun r = RunGame("tutorial_sensor", "--player bot:tutorial --seconds 24 --seed 5");
  EXPECT_EQ(CountLines(r.log, std::regex(R"( I engine: scene loaded freeScene\n)")), 1);
  EXPECT_GE(CountLines(r.log, std::regex(R"( I bot: look at TutorialNextButton\n)")), 2);
  EXPECT_GE(CountLines(r.log, std::regex(R"( I bot: kick )")), 1);
  EXPECT_GE(CountLines(r.log, std::regex(R"( I buttonPushToHead\n)")), 1);
  const nlohmann::json* text = r.Object("TutorialText");
  ASSERT_TRUE(text);
  EXPECT_EQ((*text)["text"], "") << "the head step's ball was asked for";
  ASSERT_TRUE(r.Object("HeadButton"));
  EXPECT_TRUE((*r.Object("HeadButton"))["active"].get<bool>());
  EXPECT_FALSE((*r.Object("KickButton"))["active"].get<bool>());
  EXPECT_FALSE((*r.Object("WallGuys"))["active"].get<bool>());
  const nlohmann::json& keeper = *r.Object("GoalKeeperModel");
  EXPECT_FALSE(keeper["active"].get<bool>());
  EXPECT_EQ(keeper["position"][0].get<float>(), 5000.f);
  EXPECT_EQ(CountLines(r.log, std::regex(R"( I GK Spawn\n)")), 0);
}

// Head-only play starts with its own intro and asks for balls with the gaze buttons.
TEST(TutorialRun, HeadOnlyPlayFollowsTheSensorlessChainToTheDropButtons) {
  GameRun r = RunGame("tutorial_head_only",
                  "--player bot:tutorial --library-load fail:3 --seconds 20 --seed 5");
  EXPECT_GE(CountLines(r.log, std::regex(R"( I bot: look at TutorialNextButton\n)")), 2);
  EXPECT_GE(CountLines(r.log, std::regex(R"( I bot: look at leftDrop\n)")), 1);
  EXPECT_EQ(CountLines(r.log, std::regex(R"( I bot: kick )")), 0);
  EXPECT_EQ((*r.Object("TutorialText"))["text"], "");
  EXPECT_TRUE((*r.Object("leftDrop"))["active"].get<bool>());
  EXPECT_TRUE((*r.Object("TUTORIALText"))["active"].get<bool>());
  EXPECT_FALSE((*r.Object("FREEGAMEText"))["active"].get<bool>());
}

// Free mode: the tutorial's object is gone at start and its text shows nothing.
TEST(TutorialRun, FreeModeHasNoTutorial) {
  GameRun r = RunGame("tutorial_free", "--player bot:free --seconds 12 --seed 5");
  EXPECT_FALSE(r.Object("Tutorial"));
  EXPECT_EQ((*r.Object("TutorialText"))["text"], "");
  EXPECT_TRUE((*r.Object("FREEGAMEText"))["active"].get<bool>());
  EXPECT_FALSE((*r.Object("TUTORIALText"))["active"].get<bool>());
  EXPECT_EQ(CountLines(r.log, std::regex(R"( I bot: look at TutorialNextButton\n)")), 0);
}

}  // namespace
