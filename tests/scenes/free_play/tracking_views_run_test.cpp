// Whole game, in this process (RunGame headless on the real main loop, the virtual player on
// the simulated sensor and real physics): what free play shows of tracking. A player who steps
// out of the sensor's picture lights the border marker and the warning grid.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/runner.h"
#include "calibration/calibration_info.h"
#include "calibration/sensor_point_replacer.h"
#include "calibration/t_pose_calibration.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "sensorlink/current_user_tracker.h"
#include "sensorlink/game_mode.h"
#include "sensorlink/game_mode_params.h"
#include "sensorlink/load_next_scene_timed.h"
#include "sensorlink/nuitrack_issues_processor.h"
#include "sensorlink/nuitrack_loader.h"
#include "sensorlink/nuitrack_manager.h"
#include "sensorlink/sensor_disconnect_checker.h"
#include "tests/support/run_binary.h"

namespace {

class TrackingRun : public testing::Test {
 protected:
  void SetUp() override {
    Reset();
    dir = ScratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    NuitrackIssuesProcessor::issueEventLeft.Unsubscribe(this);
    SensorDisconnectChecker::SensorConnectionTimeOut.Unsubscribe(this);
    SensorDisconnectChecker::SensorReconnected.Unsubscribe(this);
    NuitrackManager::onSkeletonTrackerUpdate.Unsubscribe(this);
    Reset();
    GameLog::Get().UseStderr();
  }
  static void Reset() {
    GameModeParams::ResetFlags();
    LoadNextSceneTimed::ResetFlags();
    GameMode::Reset();
    CurrentUserTracker::ResetState();
    NuitrackManager::ResetClassState();
    NuitrackLoader::Reset();
    TPoseCalibration::ResetClassState();
    CalibrationInfo::ResetClassState();
  }
  std::string Script(const std::string& text) {
    std::string path = dir + "/script.txt";
    std::ofstream(path) << text;
    return path;
  }
  int Run(const std::string& line) {
    std::vector<std::string> args;
    std::istringstream is("--headless --seed 3 --log " + dir + "/l.txt --prefs " + dir +
                          "/p.json --dump-scene " + dir + "/dump.json " + line);
    for (std::string w; is >> w;) args.push_back(w);
    return RunGame(ParseCommandLine(args));
  }
  nlohmann::json Object(const std::string& name) {
    nlohmann::json dump = nlohmann::json::parse(ReadFile(dir + "/dump.json"));
    for (const auto& o : dump["objects"])
      if (o["name"] == name) return o;
    ADD_FAILURE() << "no " << name << " in the dump";
    return {};
  }
  int ErrorLines() {
    std::istringstream in(ReadFile(dir + "/l.txt"));
    int n = 0;
    for (std::string l; std::getline(in, l);) n += l.find(" E ") != std::string::npos;
    return n;
  }

  std::string dir;
};

// What the player sees at each skeleton frame (before that frame's own reports are applied).
struct Sample {
  double t;
  float alpha;     // the warning grid's opacity
  bool left;       // the left border marker
  int leftEvents;  // left-edge events so far
};

TEST_F(TrackingRun, SteppingOutToTheLeftLightsTheMarkerAndTheGridAndSteppingBackClearsThem) {
  int leftEvents = 0;
  std::vector<Sample> samples;
  NuitrackIssuesProcessor::issueEventLeft.Subscribe(this, [&] { ++leftEvents; });
  NuitrackManager::onSkeletonTrackerUpdate.Subscribe(this, [&](const nuitrack::SkeletonData&) {
    auto* grid = FindObjectOfType<SensorPointReplacer>();
    GameObject* marker = GameObject::Find("BorderLeft");
    if (!grid || !grid->gridMaterial) return;
    samples.push_back({Time::unscaledTime(), grid->gridMaterial->color().a,
                       marker && marker->activeSelf(), leftEvents});
  });
  // Out to the player's right (the picture's left, -x) by 1.6 m at walking pace, and back.
  const std::string script = Script("0.5 tpose 2\n3 stand\n3.5 step -1.6 0\n6.5 step 1.6 0\n");
  ASSERT_EQ(Run("--start-scene freeScene --seconds 9.5 --player script:" + script), 0);
  ASSERT_GT(samples.size(), 200u);
  auto at = [&](double t) {
    for (const Sample& s : samples)
      if (s.t >= t) return s;
    return samples.back();
  };
  const Sample before = at(3.4), nearing = at(4.3), out = at(6.3), back = at(9.4);
  EXPECT_LT(before.alpha, 0.05f);
  EXPECT_FALSE(before.left);
  EXPECT_EQ(before.leftEvents, 0);
  EXPECT_GT(nearing.alpha, before.alpha + 0.2f);
  EXPECT_LT(nearing.alpha, out.alpha);
  EXPECT_TRUE(out.left);
  EXPECT_GE(out.alpha, 0.95f);
  EXPECT_GT(out.leftEvents, 10);  // raised with every report while the side is crossed
  EXPECT_FALSE(back.left);
  EXPECT_LT(back.alpha, 0.05f);
  EXPECT_EQ(at(9.0).leftEvents, leftEvents);  // none once back inside
  EXPECT_FALSE(Object("BorderLeft")["active"].get<bool>());
  EXPECT_EQ(ErrorLines(), 0);
}

}  // namespace
