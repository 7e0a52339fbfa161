// Whole game, in this process (RunGame headless on the real main loop, the virtual player on
// the simulated sensor and real physics): what free play shows of tracking. A player who steps
// out of the sensor's picture lights the border marker and the warning grid; a sensor unplugged
// during play shows the connection warning after the time-out and hides it once plugged in.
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
#include "platform/render/renderer.h"
#include "sensorlink/current_user_tracker.h"
#include "sensorlink/game_mode.h"
#include "sensorlink/game_mode_params.h"
#include "sensorlink/load_next_scene_timed.h"
#include "sensorlink/nuitrack_issues_processor.h"
#include "sensorlink/nuitrack_loader.h"
#include "sensorlink/nuitrack_manager.h"
#include "sensorlink/sensor_disconnect_checker.h"
#include "sensorlink/skeleton_creator.h"
#include "sensorlink/skeleton_creator_controller.h"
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
  static void Reset() { ResetGameState(); }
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

// "startStream" comes once when the calibration view starts and again at every calibration
// start. Raising the arms is recognised on the way up (within 30 degrees of the line) with the
// hands still short of the pose by more than the hold allows, so the hold fails and the pose is
// recognised again where the arms stop: one T-pose, two calibration starts, one success.
TEST_F(TrackingRun, TheCalibrationViewStreamsAtItsStartAndAtEveryCalibrationStart) {
  std::ofstream(dir + "/p.json") << "{\"acceptedprivacy\": 1}\n";
  TPoseCalibration* watched = nullptr;
  std::vector<double> starts, fails;
  NuitrackManager::onSkeletonTrackerUpdate.Subscribe(this, [&](const nuitrack::SkeletonData&) {
    auto* c = FindObjectOfType<TPoseCalibration>();
    if (!c || c == watched) return;
    watched = c;
    c->onStart.Subscribe(this, [&] { starts.push_back(Time::unscaledTime()); });
    c->onFail.Subscribe(this, [&] { fails.push_back(Time::unscaledTime()); });
  });
  const std::string script =
      Script("3.5 look-at FreeMode 2.5\n6.5 look 0 0\n6.6 tpose 2.5\n9.5 stand\n");
  ASSERT_EQ(Run("--role player --seconds 11 --player script:" + script), 0);
  const std::string log = ReadFile(dir + "/l.txt");
  std::vector<double> streams, loaded;
  std::istringstream in(log);
  for (std::string l; std::getline(in, l);) {
    if (l.ends_with(" I startStream")) streams.push_back(std::stod(l));
    if (l.ends_with("engine: scene loaded freeScene")) loaded.push_back(std::stod(l));
  }
  ASSERT_EQ(loaded.size(), 1u);
  ASSERT_FALSE(starts.empty());
  ASSERT_EQ(streams.size(), starts.size() + 1) << log;
  EXPECT_NEAR(streams[0], loaded[0] + 0.1, 0.05) << "the view's own start";
  for (size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(streams[i + 1], starts[i], 1e-3);
  EXPECT_GT(starts[0], 6.6);
  ASSERT_EQ(fails.size(), starts.size() - 1) << "every start but the last fails";
  for (size_t i = 0; i < fails.size(); ++i) {
    EXPECT_LT(fails[i] - starts[i], 0.3) << "still on the way up";
    EXPECT_LT(starts[i + 1] - fails[i], 0.2) << "recognised again at once";
  }
  EXPECT_EQ(starts.size(), 2u) << "the way up, then the pose";
  std::size_t successes = 0;
  for (std::size_t at = log.find(" I Gravity vector: "); at != std::string::npos;
       at = log.find(" I Gravity vector: ", at + 1))
    ++successes;
  EXPECT_EQ(successes, 1u);
  EXPECT_FALSE(Object("VisualiserItems")["active"].get<bool>()) << "closed at the success";
}

// A T-pose held on past the success and its cool-down starts a new calibration, which fails as
// the arms come down: the view closes again rather than staying up, at its first percent and
// asking for the T-pose, over the round that has started.
TEST_F(TrackingRun, AT_PoseHeldOnPastTheSuccessLeavesNoViewUpOnceLowered) {
  TPoseCalibration* watched = nullptr;
  std::vector<double> starts, fails;
  NuitrackManager::onSkeletonTrackerUpdate.Subscribe(this, [&](const nuitrack::SkeletonData&) {
    auto* c = FindObjectOfType<TPoseCalibration>();
    if (!c || c == watched) return;
    watched = c;
    c->onStart.Subscribe(this, [&] { starts.push_back(Time::unscaledTime()); });
    c->onFail.Subscribe(this, [&] { fails.push_back(Time::unscaledTime()); });
  });
  const std::string script = Script("0 stand\n1 tpose 4\n6 stand\n");
  ASSERT_EQ(Run("--start-scene arcadeScene --seconds 9 --player script:" + script), 0);
  const std::string log = ReadFile(dir + "/l.txt");
  const size_t success = log.find(" I Gravity vector: ");
  ASSERT_NE(success, std::string::npos) << log;
  EXPECT_EQ(log.find(" I Gravity vector: ", success + 1), std::string::npos) << "one success";
  const double succeededAt = std::stod(log.substr(log.rfind('\n', success) + 1));
  ASSERT_FALSE(starts.empty());
  EXPECT_GT(starts.back(), succeededAt + 1) << "a new attempt after the cool-down";
  ASSERT_FALSE(fails.empty());
  EXPECT_GT(fails.back(), starts.back()) << "which failed";
  EXPECT_NE(log.find(" I startgame\n"), std::string::npos);
  EXPECT_FALSE(Object("VisualiserItems")["active"].get<bool>());
  EXPECT_FALSE(Object("BackGround")["active"].get<bool>());
  EXPECT_EQ(ErrorLines(), 0);
}

// Through the menu into free play, calibrate, then pull the sensor's cable and plug it in again.
TEST_F(TrackingRun, AnUnpluggedSensorShowsTheWarningAfterTheTimeOutUntilPluggedIn) {
  std::ofstream(dir + "/p.json") << "{\"acceptedprivacy\": 1}\n";
  std::vector<double> lost, back;
  SensorDisconnectChecker::SensorConnectionTimeOut.Subscribe(
      this, [&] { lost.push_back(Time::unscaledTime()); });
  SensorDisconnectChecker::SensorReconnected.Subscribe(
      this, [&] { back.push_back(Time::unscaledTime()); });
  const std::string script = Script(
      "3.5 look-at FreeMode 2.5\n6.5 look 0 0\n6.6 tpose 2.5\n9.5 stand\n10 unplug\n13 plug\n");
  ASSERT_EQ(Run("--role player --seconds 12.5 --player script:" + script), 0);
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_NEAR(lost[0], 11.5, 0.1);  // 1.5 s after the last frame
  EXPECT_TRUE(back.empty());
  EXPECT_TRUE(Object("ConnectionLostItems")["active"].get<bool>());
  EXPECT_TRUE(Object("BackGround")["active"].get<bool>());
  EXPECT_FALSE(Object("VisualiserItems")["active"].get<bool>());
  const std::string log = ReadFile(dir + "/l.txt");
  EXPECT_NE(log.find(" I startStream\n"), std::string::npos);
  EXPECT_NE(log.find(" I DepthModuleStart\n"), std::string::npos);

  Reset();
  lost.clear();
  back.clear();
  ASSERT_EQ(Run("--role player --seconds 15 --player script:" + script), 0);
  ASSERT_EQ(lost.size(), 1u);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_NEAR(back[0], 13, 0.1);
  EXPECT_FALSE(Object("ConnectionLostItems")["active"].get<bool>());
  EXPECT_FALSE(Object("BackGround")["active"].get<bool>());
  EXPECT_FALSE(Object("CalibrationProgress")["activeInHierarchy"].get<bool>());  // calibrated
  EXPECT_EQ(ErrorLines(), 0);
}

// Straight into free play or the arcade, as the executable is started: the calibration view
// comes up with the first skeleton frame (the sensor manager is made in the scene's first
// frame), the arcade's T-pose prompts show on it, and a sensor unplugged after the view has
// closed shows the warning 1.5 s later and hides it once plugged in.
TEST_F(TrackingRun, ADirectStartShowsTheCalibrationViewItsPromptsAndTheWarning) {
  std::ofstream(dir + "/direct.txt") << "0 stand\n1 tpose 4\n8 unplug\n14 plug\n";
  for (const char* scene : {"freeScene", "arcadeScene"}) {
    SCOPED_TRACE(scene);
    auto run = [&](const char* seconds) {
      RunResult r =
          RunVrfootball("--headless --seed 3 --start-scene " + std::string(scene) + " --seconds " +
                        seconds + " --player script:" + dir + "/direct.txt --log " + dir +
                        "/l.txt --prefs " + dir + "/p.json --dump-scene " + dir + "/dump.json");
      EXPECT_EQ(r.status, 0) << r.output;
      return ReadFile(dir + "/l.txt");
    };
    auto shown = [&](const char* name) { return Object(name)["activeInHierarchy"].get<bool>(); };
    const std::string log = run("2.5");  // in the T-pose
    const size_t stream = log.find(" I startStream\n");
    ASSERT_NE(stream, std::string::npos) << log;
    EXPECT_LT(std::stod(log.substr(log.rfind('\n', stream) + 1)), 0.5);
    EXPECT_TRUE(shown("VisualiserItems"));
    EXPECT_TRUE(shown("SensorPicture"));
    if (std::string(scene) == "arcadeScene") {
      EXPECT_TRUE(shown("calibration1"));
      EXPECT_TRUE(shown("calibration2"));
    }
    run("11");  // calibrated at about 3 s; unplugged at 8
    EXPECT_TRUE(shown("ConnectionLostItems"));
    EXPECT_TRUE(shown("BackGround"));
    EXPECT_FALSE(shown("VisualiserItems"));
    run("16");  // plugged in at 14
    EXPECT_FALSE(shown("ConnectionLostItems"));
    EXPECT_EQ(ErrorLines(), 0);
  }
}

// A second person walks in and stands in front of the player: two debug figures, the
// player's (followed) in black with its occlusion markers, the visitor's grey; once he has
// walked out, one figure is left.
TEST_F(TrackingRun, AVisitorInFrontGivesTwoFiguresAndTheFollowedOneShowsTheOcclusion) {
  struct Figure {
    bool active, main, occlusion;
    Color bar;
  };
  std::vector<std::pair<double, std::vector<Figure>>> samples;
  NuitrackManager::onSkeletonTrackerUpdate.Subscribe(this, [&](const nuitrack::SkeletonData&) {
    auto* c = FindObjectOfType<SkeletonCreatorController>();
    if (!c) return;
    std::vector<Figure> figures;
    for (auto& f : c->skel) {
      GameObject* bar = f->connections[5];
      auto* shape = bar->transform()->children()[0]->gameObject()->GetComponent<Renderer>();
      figures.push_back({bar->activeSelf(), f->isMainUser,
                         bar->transform()->children()[1]->gameObject()->activeSelf(),
                         shape->material()->color()});
    }
    samples.push_back({Time::unscaledTime(), figures});
  });
  const std::string script = Script("0.5 visitor 0.25 -0.8\n6 visitor off\n");
  ASSERT_EQ(Run("--start-scene freeScene --seconds 9.5 --player script:" + script), 0);
  auto at = [&](double t) {
    for (auto& s : samples)
      if (s.first >= t) return s.second;
    return samples.back().second;
  };
  const std::vector<Figure> together = at(5.5), alone = at(9.4);
  ASSERT_EQ(together.size(), 3u);
  EXPECT_TRUE(together[0].active && together[1].active);
  EXPECT_FALSE(together[2].active);
  EXPECT_TRUE(together[0].main);
  EXPECT_EQ(together[0].bar, SkeletonCreator::kMainColor);
  EXPECT_TRUE(together[0].occlusion);
  EXPECT_FALSE(together[1].main);
  EXPECT_FALSE(together[1].occlusion);
  EXPECT_TRUE(alone[0].active);
  EXPECT_FALSE(alone[1].active);
  EXPECT_FALSE(alone[0].occlusion);
  EXPECT_EQ(ErrorLines(), 0);
}

}  // namespace
