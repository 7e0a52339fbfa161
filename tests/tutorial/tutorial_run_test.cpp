// Whole game: the real executable, headless on real physics, with the bot following the
// tutorial from the mode menu, with and without the sensor; and free mode without it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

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
  nlohmann::json prefs;
  const nlohmann::json* Object(const std::string& name) const {
    for (const auto& o : dump["objects"])
      if (o["name"] == name) return &o;
    return nullptr;
  }
  // The object is there and shows, it and every object above it active.
  bool Shown(const std::string& name) const {
    const nlohmann::json* o = Object(name);
    return o && (*o)["activeInHierarchy"].get<bool>();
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
  std::string prefs = ReadFile(d + "/p.json");
  if (!prefs.empty()) run.prefs = nlohmann::json::parse(prefs);
  return run;
}

// Where each text is found in the log, each after the one before; npos from the first missing.
std::vector<size_t> InOrder(const std::string& log, const std::vector<std::string>& texts) {
  std::vector<size_t> at;
  size_t from = 0;
  for (const std::string& t : texts) {
    from = from == std::string::npos ? from : log.find(t, from);
    at.push_back(from);
  }
  return at;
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
  EXPECT_TRUE(r.Shown("TutorialNextButton"));
  ASSERT_TRUE(r.Object("HeadButton"));
  EXPECT_TRUE((*r.Object("HeadButton"))["active"].get<bool>());
  EXPECT_FALSE((*r.Object("KickButton"))["active"].get<bool>());
  EXPECT_FALSE((*r.Object("WallGuys"))["active"].get<bool>());
  const nlohmann::json& keeper = *r.Object("GoalKeeperModel");
  EXPECT_FALSE(keeper["active"].get<bool>());
  EXPECT_EQ(keeper["position"][0].get<float>(), 5000.f);
  EXPECT_EQ(CountLines(r.log, std::regex(R"( I GK Spawn\n)")), 0);
}

// The whole tutorial, to its exit step and back in the menu: with the sensor (kicks, the head
// button, the machine's ball headed in) and without it (the sensorless chain, headers only),
// on two seeds each. Every step is read once and in order, the targets and the keeper come,
// the preference is stored and the run ends in the menu long before its time is up.
TEST(TutorialRun, TheBotFinishesTheTutorialWithAndWithoutTheSensor) {
  const struct {
    const char* name;
    const char* extra;
    const char* intro;
  } cases[] = {
      {"sensor", "",
       "I bot: reads LET'S LEARN HOW TO KICK THE BALL  KICK THE BALL AND SCORE A GOAL"},
      {"head_only", " --library-load fail:3",
       "I bot: reads YOU PLAY THE GAME  WITHOUT VICOVR SENSOR YOU CAN ONLY  HEAD THE BALL "}};
  for (const auto& c : cases)
    for (int seed : {5, 7}) {
      SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
      GameRun r =
          RunGame("tutorial_end_" + std::string(c.name) + std::to_string(seed),
                  "--player bot:tutorial --seconds 600 --seed " + std::to_string(seed) + c.extra);
      const std::vector<std::string> steps = {
          "I engine: scene loaded freeScene",
          c.intro,
          "I bot: reads A MASHINE WILL PASS YOU THE BALL MAKE A HEADED GOAL",
          "I bot: header",
          "I bot: reads NOW HIT THE TARGET",
          "I firstTARGET Done",
          "I endTutorial",
          "I GK Spawn",
          "I bot: reads SCORE A GOAL WHEN THERE  IS A GOALKEEPER",
          "I bot: reads YOU SUCCESSFULLY FINISHED TRAINING",
          "IF YOU WANT TO QUIT TO THE MAIN MENU",
          "I bot: look at BackButton",
          "I engine: scene loaded changeModeScene"};
      const std::vector<size_t> at = InOrder(r.log, steps);
      for (size_t i = 0; i < steps.size(); ++i) EXPECT_NE(at[i], std::string::npos) << steps[i];
      for (const char* once : {"firstTARGET Done\n", "GK Spawn\n", "endTutorial\n",
                               "bot: reads YOU SUCCESSFULLY FINISHED TRAINING\n"})
        EXPECT_EQ(CountLines(r.log, std::regex(std::string(" I ") + once)), 1) << once;
      EXPECT_EQ(r.prefs["Tutorial"], 1);
      EXPECT_EQ(r.dump["activeScene"], "changeModeScene");
      EXPECT_LT(r.dump["time"].get<double>(), 600);
      const int kicks = CountLines(r.log, std::regex(R"( I bot: kick )"));
      if (*c.extra) {
        EXPECT_EQ(kicks, 0);
        EXPECT_GE(CountLines(r.log, std::regex(R"( I bot: look at leftDrop\n)")), 1);
      } else {
        EXPECT_GE(kicks, 1);
      }
    }
}

// Without a time limit the run goes on past the ten balls that end free play, to the
// tutorial's end and back in the menu, and then ends by itself.
TEST(TutorialRun, WithoutATimeLimitTheRunEndsInTheMenuAfterTheTutorial) {
  GameRun r = RunGame("tutorial_unlimited", "--player bot:tutorial --seed 5");
  const std::vector<size_t> at =
      InOrder(r.log, {"I bot: reads YOU SUCCESSFULLY FINISHED TRAINING",
                      "I bot: look at BackButton", "I engine: scene loaded changeModeScene"});
  for (size_t a : at) EXPECT_NE(a, std::string::npos) << r.log.substr(r.log.size() - 2000);
  EXPECT_EQ(r.dump["activeScene"], "changeModeScene");
}

// Free mode, chosen in the menu or started at once: the tutorial's object and its next button
// are gone at start and its text shows nothing.
TEST(TutorialRun, FreeModeHasNoTutorial) {
  const struct {
    const char* name;
    const char* args;
  } ways[] = {{"menu", "--player bot:free --seconds 12 --seed 5"},
              {"direct", "--start-scene freeScene --player bot --seconds 6 --seed 5"}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    GameRun r = RunGame(std::string("tutorial_free_") + way.name, way.args);
    ASSERT_TRUE(r.Object("FREEGAMEText")) << "free play ran";
    EXPECT_FALSE(r.Object("Tutorial"));
    EXPECT_FALSE(r.Object("TutorialNextButton"));
    EXPECT_EQ((*r.Object("TutorialText"))["text"], "");
    EXPECT_TRUE((*r.Object("FREEGAMEText"))["active"].get<bool>());
    EXPECT_FALSE((*r.Object("TUTORIALText"))["active"].get<bool>());
    EXPECT_EQ(CountLines(r.log, std::regex(R"( I bot: look at TutorialNextButton\n)")), 0);
  }
}

}  // namespace
