// Whole game: the real executable in "arcadeScene", headless, with a scripted player on real
// physics.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/run_binary.h"

namespace {

const nlohmann::json* Named(const nlohmann::json& dump, const std::string& name) {
  for (const auto& o : dump["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}

// A kick from the first attack point scores: the celebration counts it, and 6.5 s later the
// arcade ball is put back with the whistle (never destroyed) and the round moves on.
TEST(ArcadeRun, AGoalFromTheFirstPointIsCelebratedAndTheBallPutBack) {
  std::string dir = ScratchDir("arcade_goal");
  std::string log = RunForLog(
      "arcade_goal",
      "--headless --start-scene arcadeScene --player script:tests/fixtures/arcade_kick.txt "
      "--seconds 11.5 --seed 3 --dump-scene " +
          dir + "/dump.json");
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.find(" I wristle\n"), std::string::npos);
  EXPECT_NE(log.find(" I !!!!!!!!!!!!True\n"), std::string::npos);
  nlohmann::json dump = nlohmann::json::parse(ReadFile(dir + "/dump.json"));
  const nlohmann::json* score = Named(dump, "ScoreText");
  ASSERT_TRUE(score);
  EXPECT_EQ((*score)["text"], "SCORE: 1");
  const nlohmann::json* ball = Named(dump, "Ball");
  ASSERT_TRUE(ball) << "the arcade ball is reused";
  // Moved on to the second point (30 degrees): its spot lies on the goal's left side.
  EXPECT_GT((*ball)["position"][0].get<float>(), 4.f);
}

}  // namespace
