// The real main loop in this process, headless with the bot on real physics: what the game does
// does not depend on the sensor pictures, and a steady frame allocates nothing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/runner.h"
#include "bench/alloc_count.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "sensorlink/nuitrack_manager.h"
#include "tests/support/run_binary.h"

namespace {

int RunHere(const std::string& line, const std::function<void(Engine&)>& afterFrame = {}) {
  std::vector<std::string> args;
  std::istringstream in("--headless --player bot --seed 7 " + line);
  for (std::string w; in >> w;) args.push_back(w);
  ResetGameState();
  int status = RunGame(ParseCommandLine(args), afterFrame);
  ResetGameState();
  GameLog::Get().UseStderr();
  return status;
}

TEST(SteadyRun, PicturesMadeOrSkippedGiveTheSameLogAndSceneDump) {
  using P = NuitrackManager::Picture;
  const std::string dir = ScratchDir("pictures");
  const std::string line = "--start-scene freeScene --seconds 40";
  auto files = [&](const std::string& name) {
    return " --log " + dir + "/" + name + ".txt --prefs " + dir + "/" + name +
           ".json --dump-scene " + dir + "/" + name + "_dump.json";
  };
  // Frames whose user picture has pixels, and user frames at all.
  int drawn = 0, userFrames = 0;
  auto count = [&](Engine&) {
    if (const nuitrack::UserFrame* f = NuitrackManager::UserFrame()) {
      ++userFrames;
      drawn += f->Rows() > 0;
    }
  };
  ASSERT_EQ(RunHere(line + files("skipped"), count), 0);
  EXPECT_GT(userFrames, 0);
  EXPECT_EQ(drawn, 0);
  userFrames = 0;
  {
    NuitrackManager::PictureRequest depth(P::Depth), color(P::Color), ids(P::User);
    ASSERT_EQ(RunHere(line + files("made"), count), 0);
  }
  EXPECT_GT(drawn, 0);
  EXPECT_EQ(drawn, userFrames);
  std::string skipped = ReadFile(dir + "/skipped.txt");
  EXPECT_NE(skipped.find("engine: bot kicks"), std::string::npos);
  EXPECT_EQ(ReadFile(dir + "/made.txt"), skipped);
  EXPECT_EQ(ReadFile(dir + "/made_dump.json"), ReadFile(dir + "/skipped_dump.json"));
}

}  // namespace
