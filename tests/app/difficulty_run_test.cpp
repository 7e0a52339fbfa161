// The keeper's difficulty as the real executable keeps it: --difficulty, else the stored
// choice, else normal; the mode menu's keeper buttons show and change it by gaze; the arcade
// keeper and wall get its values.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/run_binary.h"

namespace {
struct DifficultyRunResult {
  std::string log;
  nlohmann::json dump, prefs;
};

DifficultyRunResult RunIn(const std::string& dir, const std::string& args) {
  RunResult r = RunVrfootball("--headless --seed 4 --log " + dir + "/l.txt --prefs " + dir +
                              "/p.json --dump-scene " + dir + "/d.json " + args);
  EXPECT_EQ(r.status, 0) << r.output;
  DifficultyRunResult out;
  out.log = ReadFile(dir + "/l.txt");
  out.dump = nlohmann::json::parse(ReadFile(dir + "/d.json"), nullptr, false);
  out.prefs = nlohmann::json::parse(ReadFile(dir + "/p.json"), nullptr, false);
  return out;
}

const nlohmann::json* Named(const nlohmann::json& dump, const std::string& name) {
  if (!dump.is_object()) return nullptr;
  for (const auto& o : dump["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}

// The keeper zone's depth in the arcade scene a second in (its far side from the goal line).
float ZoneReach(const nlohmann::json& dump) {
  const nlohmann::json* zone = Named(dump, "GoalKeeperTrigger");
  const nlohmann::json* model = Named(dump, "GoalKeeperModel");
  if (!zone || !model) return -1;
  return 2 * ((*zone)["position"][2].get<float>() - (*model)["position"][2].get<float>());
}

TEST(DifficultyRun, OptionThenStoredThenNormalAndTheKeeperGetsItsReach) {
  const std::string arcade = "--start-scene arcadeScene --player none --seconds 1 ";
  const std::string fresh = ScratchDir("difficulty_fresh");
  DifficultyRunResult normal = RunIn(fresh, arcade);
  const float reach = ZoneReach(normal.dump);
  EXPECT_NEAR(reach, 4.f, 0.01f) << "the scene's own zone on normal";
  EXPECT_FALSE(normal.prefs.contains("difficulty")) << "nothing chosen, nothing stored";

  const std::string chosen = ScratchDir("difficulty_chosen");
  DifficultyRunResult hard = RunIn(chosen, arcade + "--difficulty hard");
  EXPECT_EQ(hard.prefs.value("difficulty", ""), "hard");
  EXPECT_GT(ZoneReach(hard.dump), reach * 1.2f) << "a hard keeper wakes further out";
  DifficultyRunResult stored = RunIn(chosen, arcade);
  EXPECT_NEAR(ZoneReach(stored.dump), ZoneReach(hard.dump), 1e-3f) << "the stored choice";
  DifficultyRunResult easy = RunIn(chosen, arcade + "--difficulty easy");
  EXPECT_LT(ZoneReach(easy.dump), reach * 0.8f);
  EXPECT_EQ(easy.prefs.value("difficulty", ""), "easy");

  // A stored value that names no level (or is no text) plays normal.
  for (const char* stored : {R"("brutal")", "3"}) {
    const std::string odd = ScratchDir("difficulty_odd");
    {
      std::ofstream prefs(odd + "/p.json");
      prefs << R"({"acceptedprivacy": 1, "difficulty": )" << stored << "}\n";
    }
    EXPECT_NEAR(ZoneReach(RunIn(odd, arcade).dump), reach, 1e-3f) << stored;
  }
}

// In the mode menu the chosen level's button is lit; looking at another one for the dwell
// chooses that one, which is stored.
TEST(DifficultyRun, TheMenuButtonsShowAndChangeTheChoice) {
  const std::string dir = ScratchDir("difficulty_menu");
  {
    std::ofstream script(dir + "/s.txt");
    script << "0.5 look-at KeeperHard 3\n";
  }
  DifficultyRunResult r = RunIn(
      dir, "--start-scene changeModeScene --difficulty easy --seconds 5 --player script:" + dir +
               "/s.txt");
  EXPECT_NE(r.log.find("I engine: keeper hard\n"), std::string::npos) << r.log;
  EXPECT_EQ(r.prefs.value("difficulty", ""), "hard");
  for (const char* name : {"KeeperEasy", "KeeperNormal", "KeeperHard"})
    EXPECT_TRUE(Named(r.dump, name)) << name;
}
}  // namespace
