// Whole game: goals in free play on the real executable (bot, headless, real physics) are
// counted on the celebration's "SCORE: N", and the frame rate shows in the headset view.

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/bot_line.h"
#include "tests/support/run_binary.h"

namespace {

const nlohmann::json* Named(const nlohmann::json& dump, const std::string& name) {
  for (const auto& o : dump["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}

TEST(CelebrationRun, FreePlayGoalsShowTheScoreAndTheFrameRate) {
  std::string dir = ScratchDir("celebration_run");
  std::string log = RunForLog("celebration_run",
                              "--headless --start-scene freeScene --player bot "
                              "--seconds 30 --seed 7 --dump-scene " +
                                  dir + "/dump.json");
  BotLine bot = LastBotLine(log);
  ASSERT_GE(bot.goals, 1) << log;
  nlohmann::json dump = nlohmann::json::parse(ReadFile(dir + "/dump.json"));
  const nlohmann::json* score = Named(dump, "ScoreText");
  ASSERT_TRUE(score);
  EXPECT_EQ((*score)["text"], "SCORE: " + std::to_string(bot.goals));
  const nlohmann::json* fps = Named(dump, "FPS3DText");
  ASSERT_TRUE(fps);
  EXPECT_EQ((*fps)["text"], "60") << "the headless frame time is 1/60 s";
  EXPECT_TRUE(Named(dump, "Fireworks"));
}

}  // namespace
