// scripts/play as a player starts it: the game log goes to a file whose path it prints, and the
// console shows only the warnings, the errors and the engine's own lines.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/run_binary.h"

namespace {
RunResult Play(const std::string& log, const std::string& args) {
  return RunCommand("VRF_BINARY=" + std::string(VRF_BINARY) + " VRF_PLAY_LOG=" + log +
                    " scripts/play " + args + " 2>&1");
}

TEST(PlayScript, TheLogGoesToAFileAndTheConsoleShowsWhatMatters) {
  const std::string d = ScratchDir("play_script");
  RunResult r = Play(d + "/play.log", "--headless --seconds 4 --seed 2 --prefs " + d + "/p.json");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("play: the game log is in " + d + "/play.log"), std::string::npos)
      << r.output;
  const std::string log = ReadFile(d + "/play.log");
  EXPECT_NE(log.find(" I engine: seed 2"), std::string::npos) << log;
  EXPECT_NE(r.output.find(" I engine: seed 2"), std::string::npos) << r.output;
  // Every game-log line on the console is a warning, an error or the engine's own.
  int shown = 0, hidden = 0;
  std::istringstream console(r.output), file(log);
  for (std::string line; std::getline(console, line);) {
    if (line.find(" I ") == std::string::npos) continue;
    ++shown;
    EXPECT_NE(line.find(" I engine: "), std::string::npos) << line;
  }
  for (std::string line; std::getline(file, line);)
    hidden +=
        line.find(" I ") != std::string::npos && line.find(" I engine: ") == std::string::npos;
  EXPECT_GT(shown, 0);
  EXPECT_GT(hidden, 0) << "the file keeps the lines the console leaves out";
}

TEST(PlayScript, TheGamesExitStatusAndMessagesComeThrough) {
  const std::string d = ScratchDir("play_script_bad");
  RunResult r = Play(d + "/play.log", "--headless --seconds soon");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("bad value 'soon' for --seconds"), std::string::npos) << r.output;
}
}  // namespace

// With no display and no options: the bot's headless round, and then how to play in a window.
TEST(PlayScript, WithoutADisplayItSaysTheBotPlayedAndHowToPlayInAWindow) {
  const std::string d = ScratchDir("play_no_display");
  RunResult r = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME=" + d +
                           " VRF_BINARY=" + std::string(VRF_BINARY) + " VRF_PLAY_LOG=" + d +
                           "/play.log scripts/play 2>&1");
  ASSERT_EQ(r.status, 0) << r.output;
  const size_t before = r.output.find("play: no display");
  const size_t round = r.output.find(" I engine: bot kicks ");
  const size_t after = r.output.find("play: the bot played a headless round");
  ASSERT_NE(before, std::string::npos) << r.output;
  ASSERT_NE(round, std::string::npos) << r.output;
  ASSERT_NE(after, std::string::npos) << r.output;
  EXPECT_LT(before, round);
  EXPECT_LT(round, after);
  EXPECT_NE(r.output.find("run scripts/play in a desktop session", after), std::string::npos)
      << r.output;
  EXPECT_NE(ReadFile(d + "/vrfootball/prefs.json").find("acceptedprivacy"), std::string::npos)
      << "the preferences stay in the test's folder";
}
