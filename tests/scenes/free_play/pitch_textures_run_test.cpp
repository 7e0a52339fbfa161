// Whole game, in this process (RunGame headless on the real main loop, the bot on real physics):
// the pitch's pictures are worked out only when something draws them.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/runner.h"
#include "platform/engine/debug_log.h"
#include "platform/render/texture2d.h"
#include "scenes/pitch_textures.h"
#include "tests/support/scratch_dir.h"

namespace {

class PitchTexturesRun : public testing::Test {
 protected:
  void SetUp() override {
    ResetGameState();
    dir = ScratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    ResetGameState();
    GameLog::Get().UseStderr();
  }
  int Run(const std::string& line) {
    std::vector<std::string> args;
    std::istringstream is("--headless --player bot --seed 7 --start-scene freeScene --log " + dir +
                          "/l.txt --prefs " + dir + "/p.json " + line);
    for (std::string w; is >> w;) args.push_back(w);
    return RunGame(ParseCommandLine(args));
  }
  std::string dir;
};

TEST_F(PitchTexturesRun, ARunThatDrawsNothingNeverMakesThemAScreenshotDoes) {
  const uint64_t before = Texture2D::PixelsMade();
  ASSERT_EQ(Run("--seconds 3"), 0);
  EXPECT_EQ(Texture2D::PixelsMade(), before) << "no frame was drawn";
  // The textures the pitch holds are there all the same, their sizes known.
  auto ball = PitchTextures::Football();
  EXPECT_EQ(ball->width(), 512);
  EXPECT_EQ(ball->height(), 256);
  EXPECT_EQ(Texture2D::PixelsMade(), before) << "a size is no pixel";

  const std::string shot = dir + "/shot.png";
  ASSERT_EQ(Run("--seconds 1 --screenshot " + shot), 0);
  EXPECT_TRUE(std::filesystem::exists(shot));
  EXPECT_GE(Texture2D::PixelsMade() - before,
            static_cast<uint64_t>(PitchTextures::kGrassWidth) * PitchTextures::kGrassHeight)
      << "the grass is in every view of the pitch";
}

}  // namespace
