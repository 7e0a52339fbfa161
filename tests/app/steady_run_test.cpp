// The real main loop in this process, headless with the bot on real physics: what the game does
// does not depend on the sensor pictures, and a steady frame allocates nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/runner.h"
#include "ball/ball_manager.h"
#include "bench/alloc_count.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "sensorlink/nuitrack_manager.h"
#include "tests/support/run_binary.h"
#include "tests/support/run_in_process.h"

namespace {

int RunHere(const std::string& line, const std::function<void(Engine&)>& afterFrame = {}) {
  return RunInProcess("--seed 7 " + line, afterFrame);
}

// The same seeded free play as the scene sets it up (pictures only while the calibration view
// streams, until the bot has calibrated) and with the image modules switched on and every
// picture drawn.
TEST(SteadyRun, PicturesMadeOrSkippedGiveTheSameLogAndSceneDump) {
  using P = NuitrackManager::Picture;
  const std::string dir = ScratchDir("pictures");
  const std::string line = "--start-scene freeScene --player bot --seconds 40";
  auto files = [&](const std::string& name) {
    return " --log " + dir + "/" + name + ".txt --prefs " + dir + "/" + name +
           ".json --dump-scene " + dir + "/" + name + "_dump.json";
  };
  struct Run {
    const char* name;
    bool modulesOn, pictures;
    int userFrames = 0, drawn = 0;  // user frames stored, and those with pixels
  };
  Run runs[] = {{"scene", false, false}, {"made", true, true}};
  for (Run& r : runs) {
    auto watch = [&](Engine& e) {
      auto* m = e.FindObjectOfType<NuitrackManager>();
      // Quietly, unlike the view, and again after the view has closed its stream.
      if (r.modulesOn && m && m->nuitrackInitialized && !m->colorModuleOn)
        m->ChangeModulsState(true, true, true, true, true, true);
      if (const nuitrack::UserFrame* f = NuitrackManager::UserFrame()) {
        ++r.userFrames;
        r.drawn += f->Rows() > 0;
      }
    };
    std::vector<NuitrackManager::PictureRequest> requests;
    if (r.pictures)
      for (P kind : {P::Depth, P::Color, P::User}) requests.emplace_back(kind);
    ASSERT_EQ(RunHere(line + files(r.name), watch), 0) << r.name;
  }
  EXPECT_GT(runs[0].drawn, 0);  // while the calibration view streams, before the bot calibrates
  EXPECT_GT(runs[1].drawn, 4 * runs[0].drawn);
  EXPECT_GT(runs[1].drawn, 0);
  EXPECT_EQ(runs[1].drawn, runs[1].userFrames);
  const std::string log = ReadFile(dir + "/scene.txt");
  EXPECT_NE(log.find("engine: bot kicks"), std::string::npos);
  EXPECT_EQ(ReadFile(dir + "/made.txt"), log);
  // The statistics line (frame rate, pack and send times) reads the wall clock, the one thing
  // that may differ.
  auto dump = [&](const std::string& name) {
    return std::regex_replace(ReadFile(dir + "/" + name + "_dump.json"),
                              std::regex(R"("FPS: [^"]*")"), "\"FPS: N\"");
  };
  EXPECT_EQ(dump("made"), dump("scene"));
}

// A player who calibrates and then stands still in free play and in the arcade round (the ball
// is put back at the first attack point now and then, the keeper in goal), one who stands in
// head-only play, and the bot kicking and heading in free and head-only play: after the
// warm-up, no frame allocates on the main thread but those on which a ball was made or
// destroyed or Bullet took a body in anew (a thrown ball let go). Kicks, goals, sounds and log
// lines allocate nothing.
TEST(SteadyRun, ASteadyFrameAllocatesNothing) {
  if (!alloc_count::Works()) GTEST_SKIP() << "allocations are not counted in this build";
  const std::string dir = ScratchDir("steady");
  {
    std::ofstream(dir + "/calibrate.txt") << "0 tpose 2.5\n";
    std::ofstream(dir + "/stand.txt") << "0 stand\n";
  }
  struct Case {
    const char* name;
    std::string args;
    bool logs;  // whether steady frames write to the log (puts back, kicks, headers)
  };
  struct Balls {
    unsigned long long made = BallManager::made, destroyed = BallManager::destroyed;
    unsigned long long takenIn =
        PhysicsWorld::Current() ? PhysicsWorld::Current()->bodiesTakenIn() : 0;
    bool operator==(const Balls&) const = default;
  };
  for (const Case& c :
       {Case{"free play", "--start-scene freeScene --player script:" + dir + "/calibrate.txt",
             false},
        Case{"head-only",
             "--start-scene freeScene --library-load fail:3 --player script:" + dir + "/stand.txt",
             false},
        Case{"arcade round", "--start-scene arcadeScene --player script:" + dir + "/calibrate.txt",
             true},
        Case{"free play, the bot", "--start-scene freeScene --player bot", true},
        Case{"head-only, the bot", "--start-scene freeScene --library-load fail:3 --player bot",
             true}}) {
    long long last = -1, entries = GameLog::Get().EntriesWritten();
    Balls balls;
    int steady = 0, logged = 0, allocating = 0;
    std::ostringstream where;
    auto frame = [&](Engine& e) {
      const long long now = alloc_count::Count(), written = GameLog::Get().EntriesWritten();
      const Balls ballsNow;
      if (last >= 0 && ballsNow == balls) {
        ++steady;
        logged += written != entries;
        if (now != last && ++allocating <= 5)
          where << " frame " << e.frameCount() << ": " << now - last;
      }
      balls = ballsNow;
      entries = written;
      if (e.time().unscaledTime > 10) last = alloc_count::Count();
    };
    ASSERT_EQ(
        RunHere(c.args + " --seconds 40 --log " + dir + "/l.txt --prefs " + dir + "/p.json", frame),
        0)
        << c.name;
    EXPECT_GT(steady, 1000) << c.name;
    EXPECT_EQ(allocating, 0) << c.name << ":" << where.str();
    if (c.logs) {
      EXPECT_GT(logged, 3) << c.name << ": steady frames wrote to the log";
    }
  }
}

}  // namespace
