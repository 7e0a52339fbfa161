// The whole launch, run for real: the vrfootball binary headless with the bot (and, where the
// state inside the process is the point, RunGame in this process), on the real main loop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/runner.h"
#include "platform/android/android_bridge.h"
#include "platform/engine/debug_log.h"
#include "platform/sensor/nuitrack.h"
#include "platform/sensor/sim_runtime.h"
#include "scenes/launch_scenes.h"
#include "sensorlink/current_user_tracker.h"
#include "sensorlink/game_mode.h"
#include "sensorlink/game_mode_params.h"
#include "sensorlink/load_next_scene_timed.h"
#include "sensorlink/nuitrack_loader.h"
#include "sensorlink/nuitrack_manager.h"
#include "tests/support/png_picture.h"
#include "tests/support/run_binary.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {
struct Line {
  double time;
  char level;
  std::string text;
};

class LaunchRun : public testing::Test {
 protected:
  void SetUp() override {
    dir = ScratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  std::string Path(const std::string& name) const { return (dir / name).string(); }

  // Runs the binary with these arguments; returns its exit status.
  int Run(const std::string& args) {
    std::string cmd =
        std::string(VRF_BINARY) + " --headless " + args + " >" + Path("out.txt") + " 2>&1";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  std::vector<Line> Log(const std::string& name) const {
    std::vector<Line> lines;
    std::ifstream in(Path(name));
    std::string s;
    while (std::getline(in, s)) {
      std::istringstream is(s);
      Line l;
      is >> l.time >> l.level;
      std::getline(is >> std::ws, l.text);
      lines.push_back(l);
    }
    return lines;
  }
  static int Find(const std::vector<Line>& log, const std::string& text, bool prefix = false) {
    for (size_t i = 0; i < log.size(); ++i)
      if (prefix ? log[i].text.rfind(text, 0) == 0 : log[i].text == text)
        return static_cast<int>(i);
    return -1;
  }
  static int Count(const std::vector<Line>& log, const std::string& text, bool prefix = false) {
    int n = 0;
    for (const Line& l : log) n += prefix ? l.text.rfind(text, 0) == 0 : l.text == text;
    return n;
  }
  // The head-only launch: the failure reaches the menu after waitTime; the runtime is not
  // started unless a sensor is reached over the network.
  static void ExpectHeadOnlyMenu(const std::vector<Line>& log, bool runtimeStarted = false) {
    int wtf = Find(log, "wtf");
    int menu = Find(log, "engine: scene loaded changeModeScene");
    ASSERT_GE(wtf, 0);
    ASSERT_GT(menu, wtf);
    EXPECT_NEAR(log[menu].time - log[wtf].time, 3.0, 0.1);
    EXPECT_EQ(Find(log, "nowtf"), -1);
    EXPECT_EQ(Find(log, "Init OK") >= 0, runtimeStarted);
  }
  fs::path dir;
};

TEST_F(LaunchRun, TheBotAcceptsTheConsentAndTheLaunchReachesTheMenu) {
  ASSERT_EQ(Run("--player bot --seconds 10 --log " + Path("l.txt") + " --prefs " + Path("p.json")),
            0);
  auto log = Log("l.txt");
  int toggle = Find(log, "bot: press AcceptToggle");
  int accept = Find(log, "bot: press AcceptButton");
  int starts = Find(log, "InitNuitrackLibraries() starts.");
  int success = Find(log, "Nuitrack callback: onInitSuccess");
  int nowtf = Find(log, "nowtf");
  int initOk = Find(log, "Init OK");
  int runOk = Find(log, "Run OK");
  int menu = Find(log, "engine: scene loaded changeModeScene");
  ASSERT_TRUE(toggle >= 0 && accept > toggle && starts > accept) << "consent first";
  // The init event (and its "nowtf") comes right after the load, before the runtime start.
  EXPECT_TRUE(success > starts && nowtf > success && initOk > nowtf && runOk > initOk);
  ASSERT_GT(menu, runOk);
  EXPECT_NEAR(log[menu].time - log[nowtf].time, 3.0, 0.1);           // waitTime
  EXPECT_EQ(Count(log, "engine: scene loaded changeModeScene"), 1);  // and the bot waits there
  std::ifstream prefs(Path("p.json"));
  nlohmann::json p = nlohmann::json::parse(prefs);
  EXPECT_EQ(p.value("acceptedprivacy", -1), 1);

  // The second run with the same preferences skips the consent window.
  ASSERT_EQ(Run("--player bot --seconds 6 --log " + Path("l2.txt") + " --prefs " + Path("p.json")),
            0);
  auto again = Log("l2.txt");
  EXPECT_EQ(Find(again, "bot: press AcceptToggle"), -1);
  int role = Find(again, "engine: scene loaded roleScene");
  ASSERT_GE(role, 0);
  EXPECT_LT(again[role].time, 0.1);
  EXPECT_GE(Find(again, "engine: scene loaded changeModeScene"), 0);
}

TEST_F(LaunchRun, TheBotIsTheDefaultPlayerHeadless) {
  ASSERT_EQ(Run("--seconds 3 --log " + Path("l.txt") + " --prefs " + Path("p.json")), 0);
  EXPECT_GE(Find(Log("l.txt"), "bot: press AcceptToggle"), 0);
}

TEST_F(LaunchRun, FailedLoadsGoToHeadOnlyPlay) {
  struct Case {
    const char* load;
    const char* line;
    bool prefix;
  };
  const Case cases[] = {
      {"fail:3", "Nuitrack callback: onInitFailure", false},
      {"java-error", "Exception: ", true},
      {"no-answer", "InitNuitrackLibraries(): no answer", true},
  };
  std::ofstream(Path("p.json")) << "{\"acceptedprivacy\": 1}\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.load);
    ASSERT_EQ(Run(std::string("--role player --seconds 5 --library-load ") + c.load + " --log " +
                  Path("l.txt") + " --prefs " + Path("p.json")),
              0);
    auto log = Log("l.txt");
    EXPECT_EQ(Count(log, c.line, c.prefix), 1);
    ExpectHeadOnlyMenu(log);
  }
  auto log = Log("l.txt");  // the no-answer run: the bound ended the wait with a warning
  EXPECT_EQ(log[Find(log, "InitNuitrackLibraries(): no answer", true)].level, 'W');
}

// The TV build from the launch: free play through the TV camera, the menu by gaze (the
// headset's camera is off, its gaze still looks), and back to play.
TEST_F(LaunchRun, TheTvBuildPlaysThroughTheTvCameraAndItsMenuAnswersTheGaze) {
  std::ofstream(Path("p.json")) << "{\"acceptedprivacy\": 1}\n";
  std::ofstream(Path("tv.txt")) << "0.5 tpose 3\n4.5 stand\n5 look-at BackButton 3\n"
                                   "8.5 look-at FreeMode 3\n";
  ASSERT_EQ(
      Run("--tv --role player --seed 3 --seconds 12 --player script:" + Path("tv.txt") + " --log " +
          Path("l.txt") + " --prefs " + Path("p.json") + " --dump-scene " + Path("d.json")),
      0);
  auto log = Log("l.txt");
  const int play = Find(log, "engine: scene loaded freeScene");
  const int menu = Find(log, "engine: scene loaded changeModeScene");
  ASSERT_GE(play, 0);
  ASSERT_GT(menu, play) << "BackButton pressed by gaze";
  EXPECT_EQ(Count(log, "engine: scene loaded freeScene"), 2) << "FreeMode pressed by gaze";
  nlohmann::json dump = nlohmann::json::parse(std::ifstream(Path("d.json")));
  std::map<std::string, bool> shown;
  for (const auto& o : dump["objects"]) shown[o["name"]] = o["activeInHierarchy"];
  EXPECT_TRUE(shown["cameraTV"]);
  EXPECT_FALSE(shown["camera2x"]);
  EXPECT_TRUE(shown["VRCamera"]);
}

// Without a sensor the menu shows the sensor-not-found notice: its help button opens the help
// page (logged, never a browser) and its quit button ends the run.
TEST_F(LaunchRun, TheSensorNotFoundNoticeOpensTheHelpPageAndQuits) {
  std::ofstream(Path("p.json")) << "{\"acceptedprivacy\": 1}\n";
  std::ofstream(Path("s.txt")) << "4.5 press SensorHelpButton\n5 press QuitButton\n";
  ASSERT_EQ(Run("--library-load fail:3 --role player --seconds 30 --player script:" +
                Path("s.txt") + " --log " + Path("l.txt") + " --prefs " + Path("p.json")),
            0);
  auto log = Log("l.txt");
  ASSERT_GE(Find(log, "engine: scene loaded changeModeScene"), 0);
  EXPECT_EQ(Count(log, std::string("engine: open URL ") + LaunchScenes::kSensorHelpURL), 1);
  EXPECT_LT(log.back().time, 6.0) << "the quit button ended the run";
  // With a sensor there is no notice.
  ASSERT_EQ(Run("--role player --seconds 5 --player none --log " + Path("l2.txt") + " --prefs " +
                Path("p.json") + " --dump-scene " + Path("d.json")),
            0);
  ASSERT_GE(Find(Log("l2.txt"), "engine: scene loaded changeModeScene"), 0);
  nlohmann::json dump = nlohmann::json::parse(std::ifstream(Path("d.json")));
  for (const auto& o : dump["objects"]) EXPECT_NE(o["name"], "SensorNotFound");
}

// In this process: the flags and the runtime's configuration after a run.
class LaunchInProcess : public LaunchRun {
 protected:
  void SetUp() override {
    LaunchRun::SetUp();
    Reset();
  }
  void TearDown() override {
    Reset();
    GameLog::Get().UseStderr();
    LaunchRun::TearDown();
  }
  static void Reset() { ResetGameState(); }
  int RunHere(const std::string& line) {
    std::vector<std::string> args;
    std::istringstream is("--headless " + line);
    for (std::string w; is >> w;) args.push_back(w);
    return RunGame(ParseCommandLine(args));
  }
};

TEST_F(LaunchInProcess, AFailedLoadSetsTheHeadOnlyFlags) {
  std::ofstream(Path("p.json")) << "{\"acceptedprivacy\": 1}\n";
  ASSERT_EQ(RunHere("--seconds 5 --library-load fail:3 --role viewer --log " + Path("l.txt") +
                    " --prefs " + Path("p.json")),
            0);
  EXPECT_TRUE(GameModeParams::NoSensor);
  EXPECT_TRUE(LoadNextSceneTimed::NOVICOVR);
  EXPECT_FALSE(LoadNextSceneTimed::TVversion);
  EXPECT_EQ(GameMode::GetMode(), Mode::Viewer);
  ExpectHeadOnlyMenu(Log("l.txt"));
}

TEST_F(LaunchInProcess, AVicoVrSensorIsStartedAgainstItsAddressAfterAFailedLoad) {
  std::ofstream(Path("p.json")) << "{\"acceptedprivacy\": 1}\n";
  ASSERT_EQ(RunHere("--seconds 5 --library-load fail:3 --wifi VicoVR --role player --log " +
                    Path("l.txt") + " --prefs " + Path("p.json")),
            0);
  auto sim =
      std::dynamic_pointer_cast<nuitrack::SimulatedRuntime>(nuitrack::Nuitrack::GetRuntime());
  ASSERT_NE(sim, nullptr);
  EXPECT_EQ(sim->config().at("Settings.IPAddress"), NuitrackManager::kVicoVRAddress);
  EXPECT_EQ(sim->mode(), nuitrack::NuitrackMode::DEBUG);
  EXPECT_EQ(sim->initCount(), 1);
  auto log = Log("l.txt");
  EXPECT_GE(Find(log, "Run OK"), 0);
  ExpectHeadOnlyMenu(log, true);  // the flags still say head-only
  EXPECT_TRUE(GameModeParams::NoSensor);
}
}  // namespace

// The role screen's question stands out from the background: its brightest and darkest
// pixels in the heading's band, against the background's brightness beside it.
TEST(LaunchScreens, RoleScreenHeadingIsReadable) {
  std::string d = ScratchDir("role_heading");
  RunResult r =
      RunVrfootball("--headless --start-scene roleScene --player none --seconds 0.5 --prefs " + d +
                    "/p.json --screenshot " + d + "/role.png");
  ASSERT_EQ(r.status, 0) << r.output;
  PngPicture p = LoadPng(d + "/role.png");
  ASSERT_EQ(p.height, 720);
  auto luma = [](std::array<int, 3> c) { return (2 * c[0] + 7 * c[1] + c[2]) / 10; };
  const int background = luma(p.At(40, 216));
  int contrast = 0;
  // The heading's line, 70 % up the lens's part of the picture (509 pixels high, in the middle).
  for (int y = 218; y < 298; ++y)
    for (int x = 330; x < 950; ++x)
      contrast = std::max(contrast, std::abs(luma(p.At(x, y)) - background));
  EXPECT_GE(contrast, 140) << "background " << background;
}
