// Whole game: the real executable in "arcadeScene", headless, with a scripted player kicking
// from the first attack point on real physics, the keeper hunting on the real animator.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "tests/support/run_binary.h"

namespace {

const nlohmann::json* Named(const nlohmann::json& dump, const std::string& name) {
  for (const auto& o : dump["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}

// Seconds of the log's first line whose text matches `text`; -1 when there is none.
double FirstAt(const std::string& log, const std::string& text) {
  std::smatch m;
  std::regex line("(\\d+\\.\\d{3}) I " + text + "\\n");
  return std::regex_search(log, m, line) ? std::stod(m[1]) : -1;
}

struct Shot {
  std::string log;
  nlohmann::json dump;
  double kick = -1, restart = -1;  // the kick's speed line, the keeper's restart
};

Shot RunShot(const std::string& name, const std::string& script, double seconds) {
  Shot s;
  std::string dir = ScratchDir(name);
  s.log = RunForLog(name, "--headless --start-scene arcadeScene --player script:" + script +
                              " --seconds " + std::to_string(seconds) + " --seed 3 --dump-scene " +
                              dir + "/dump.json");
  if (s.log.empty()) return s;
  s.dump = nlohmann::json::parse(ReadFile(dir + "/dump.json"));
  s.kick = FirstAt(s.log, "[0-9.]+ speed");
  s.restart = FirstAt(s.log, "restart");
  return s;
}

std::string ScoreShown(const Shot& s) {
  const nlohmann::json* score = Named(s.dump, "ScoreText");
  return score ? (*score)["text"].get<std::string>() : "";
}

// The hunt that ends in a save: the keeper is reached well before his 1.2 s are up, sends the
// ball back towards the player, and stands again (the log's "restart") 2 s after.
TEST(ArcadeRun, KeeperSavesAStraightShotAndRestartsAfterTheHunt) {
  Shot s = RunShot("arcade_save", "tests/fixtures/arcade_kick.txt", 8);
  ASSERT_GT(s.kick, 0) << s.log;
  ASSERT_GT(s.restart, 0) << s.log;
  EXPECT_LT(s.restart - s.kick, 2 + 1.0) << "the hunt ended at the save";
  EXPECT_GT(s.restart - s.kick, 2.0);
  EXPECT_EQ(ScoreShown(s), "SCORE: 0");
  const nlohmann::json* ball = Named(s.dump, "Ball");
  ASSERT_TRUE(ball);
  EXPECT_GT((*ball)["position"][2].get<float>(), -5.f) << "back out of the goal area";
}

// A shot wide of the post ends the hunt once it is past the keeper: the restart comes sooner
// than after a full 1.2 s hunt (a shot into the corner, next).
TEST(ArcadeRun, AShotPassingWideEndsTheHuntEarly) {
  Shot wide = RunShot("arcade_wide", "tests/fixtures/arcade_wide.txt", 8.5);
  Shot corner = RunShot("arcade_corner", "tests/fixtures/arcade_goal.txt", 8.5);
  ASSERT_GT(wide.restart, 0) << wide.log;
  ASSERT_GT(corner.restart, 0) << corner.log;
  EXPECT_EQ(ScoreShown(wide), "SCORE: 0");
  EXPECT_LT(wide.restart - wide.kick + 0.5, corner.restart - corner.kick);
  EXPECT_NEAR(corner.restart - corner.kick, 0.45 + 1.2 + 2, 0.2) << "a full hunt";
}

// A goal from the first point: the celebration counts it, and 6.5 s later the arcade ball is
// put back with the whistle (never destroyed) at the next attack point.
TEST(ArcadeRun, AGoalIsCelebratedAndTheBallPutBackAtTheNextPoint) {
  Shot s = RunShot("arcade_goal", "tests/fixtures/arcade_goal.txt", 12.5);
  ASSERT_FALSE(s.log.empty());
  EXPECT_NE(s.log.find(" I wristle\n"), std::string::npos);
  EXPECT_NE(s.log.find(" I !!!!!!!!!!!!True\n"), std::string::npos);
  EXPECT_EQ(ScoreShown(s), "SCORE: 1");
  const nlohmann::json* ball = Named(s.dump, "Ball");
  ASSERT_TRUE(ball) << "the arcade ball is reused";
  // The second point (30 degrees) lies on the goal's left side.
  EXPECT_GT((*ball)["position"][0].get<float>(), 4.f);
}

// A kick shows the keeper's IK model before any hunt: it stands in the stance the animated
// model shows, not in its rest pose (the T-pose, arms straight out).
TEST(ArcadeRun, BeforeItsFirstHuntTheKeepersIkModelStandsInTheStance) {
  Shot s = RunShot("arcade_stance", "tests/fixtures/arcade_goal.txt", 4.9);
  ASSERT_GT(s.kick, 0) << s.log;
  ASSERT_LT(s.kick, 4.9);
  for (const char* bone : {"LeftShoulder", "RightShoulder", "LeftElbow", "RightElbow"}) {
    const nlohmann::json *ik = nullptr, *standing = nullptr;
    for (const auto& o : s.dump["objects"]) {
      if (o["name"] != bone) continue;
      const std::string path = o["path"];
      if (path.rfind("GoalKeeperModel/GoalKeeper/", 0) == 0) ik = &o;
      if (path.rfind("GoalKeeperModel/GoalKeeperAnimation/", 0) == 0) standing = &o;
    }
    ASSERT_TRUE(ik && standing) << bone;
    double dot = 0;
    for (int i = 0; i < 4; ++i)
      dot += (*ik)["rotation"][i].get<double>() * (*standing)["rotation"][i].get<double>();
    EXPECT_GT(std::abs(dot), 0.999) << bone << " turned as in the stance";
    EXPECT_LT(std::abs((*ik)["rotation"][3].get<double>()), 0.99) << bone << " not at rest";
  }
}

}  // namespace
