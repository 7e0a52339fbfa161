// Recording and replay: in the real main loop's pieces and in the real executable.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "app/player/player_module.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/game_object.h"
#include "platform/input/input.h"
#include "platform/sensor/nuitrack.h"
#include "platform/vr/vr_runtime.h"
#include "tests/support/run_binary.h"

namespace {

// Runs the player module in an engine for `seconds` at 60 frames per second and keeps every
// skeleton frame's bytes and the head poses.
struct PlayerRun {
  std::vector<std::string> skeletons;
  std::vector<Vector3> heads;
};

std::string Bytes(const nuitrack::SkeletonData& d) {
  std::string b(reinterpret_cast<const char*>(&d.Timestamp), sizeof d.Timestamp);
  for (const nuitrack::Skeleton& s : d.Skeletons)
    b.append(reinterpret_cast<const char*>(&s), sizeof s);
  return b;
}

PlayerRun RunPlayer(const std::string& player, const std::string& record, double seconds) {
  GameLog::Get().SetMuted(true);
  PlayerRun out;
  Engine engine;
  engine.RegisterScene("empty", [] {});
  Options o;
  o.player = player;
  o.recordPath = record;
  PlayerModule m;
  m.Setup(engine, o);
  engine.LoadSceneNow("empty");
  nuitrack::Nuitrack::Init();
  auto tracker = nuitrack::SkeletonTracker::Create();
  nuitrack::Nuitrack::Run();
  int tag = 0;
  tracker->OnSkeletonUpdateEvent.Subscribe(
      &tag, [&](const nuitrack::SkeletonData& d) { out.skeletons.push_back(Bytes(d)); });
  while (engine.time().unscaledTime < seconds - 1e-9) {
    m.BeforeFrame(engine);
    engine.Frame(1.0 / 60);
    nuitrack::Nuitrack::Update();  // as the sensor manager pumps it, after the input stage
    out.heads.push_back(VrRuntime::HeadPosition());
  }
  m.Finish(engine);
  m.Shutdown(engine);
  nuitrack::Nuitrack::Release();
  nuitrack::Nuitrack::SetRuntime(nullptr);
  GameLog::Get().SetMuted(false);
  return out;
}

TEST(Replay, ARecordingPlaysBackBitExactly) {
  std::string d = ScratchDir("replay_unit");
  // The demo's moves without its presses: this scene has nothing to press.
  std::ofstream moves(d + "/moves.txt");
  std::ifstream demo("tests/fixtures/player_demo.txt");
  for (std::string line; std::getline(demo, line);)
    if (line.find("press") == std::string::npos) moves << line << "\n";
  moves.close();
  PlayerRun recorded = RunPlayer("script:" + d + "/moves.txt", d + "/r.bin", 20);
  PlayerRun replayed = RunPlayer("replay:" + d + "/r.bin", "", 20);
  ASSERT_GT(recorded.skeletons.size(), 500u);
  ASSERT_EQ(replayed.skeletons.size(), recorded.skeletons.size());
  for (size_t i = 0; i < recorded.skeletons.size(); ++i)
    ASSERT_EQ(replayed.skeletons[i], recorded.skeletons[i]) << "skeleton frame " << i;
  EXPECT_EQ(replayed.heads, recorded.heads);
  // The player did leave the view for a while: some frames have nobody.
  size_t empty = 0;
  for (auto& s : recorded.skeletons) empty += s.size() == sizeof(uint64_t);
  EXPECT_GT(empty, 20u);
}

TEST(Replay, TheUnpluggedSensorAndTheVisitorPlayBackToo) {
  std::string d = ScratchDir("replay_faults");
  PlayerRun recorded = RunPlayer("script:tests/fixtures/tracking_faults.txt", d + "/r.bin", 12);
  PlayerRun replayed = RunPlayer("replay:" + d + "/r.bin", "", 12);
  // 30 frames a second but none for the two seconds without the cable.
  EXPECT_NEAR(static_cast<double>(recorded.skeletons.size()), 10 * 30, 3);
  ASSERT_EQ(replayed.skeletons.size(), recorded.skeletons.size());
  for (size_t i = 0; i < recorded.skeletons.size(); ++i)
    ASSERT_EQ(replayed.skeletons[i], recorded.skeletons[i]) << "skeleton frame " << i;
  const size_t one = sizeof(uint64_t) + sizeof(nuitrack::Skeleton);
  size_t two = 0;
  for (auto& s : recorded.skeletons) two += s.size() == one + sizeof(nuitrack::Skeleton);
  EXPECT_GT(two, 100u);  // the visitor was in view
}

TEST(Replay, SameRunSameSeedGivesTheSameLogAndSceneDump) {
  std::string d = ScratchDir("replay_run");
  // Each run starts from fresh preferences, as a first launch does.
  std::string common = " --headless --seconds 20 --seed 7";
  RunResult a = RunVrfootball("--player script:tests/fixtures/player_demo.txt --record " + d +
                              "/r.bin --log " + d + "/a.log --dump-scene " + d +
                              "/a.json --prefs " + d + "/pa.json" + common);
  ASSERT_EQ(a.status, 0) << a.output;
  RunResult b =
      RunVrfootball("--player replay:" + d + "/r.bin --log " + d + "/b.log --dump-scene " + d +
                    "/b.json --prefs " + d + "/pb.json" + common);
  ASSERT_EQ(b.status, 0) << b.output;
  std::string logA = ReadFile(d + "/a.log"), logB = ReadFile(d + "/b.log");
  // The script got through the launch: the sensor ran.
  ASSERT_NE(logA.find("Run OK"), std::string::npos) << logA;
  EXPECT_EQ(logA, logB);
  // Less the statistics line, which counts frames on the wall clock.
  const std::regex statistics(R"("FPS: [^"]*")");
  std::string dumpA = std::regex_replace(ReadFile(d + "/a.json"), statistics, "\"FPS\"");
  std::string dumpB = std::regex_replace(ReadFile(d + "/b.json"), statistics, "\"FPS\"");
  ASSERT_FALSE(dumpA.empty());
  EXPECT_EQ(dumpA, dumpB);
}

// What a behaviour reads of the phone's screen in each frame.
struct ScreenProbe : Behaviour {
  std::vector<std::array<int, 4>>* seen = nullptr;
  void Update() override {
    seen->push_back({Input::touchCount(), Input::GetMouseButton(0), Input::GetMouseButtonDown(0),
                     Input::GetMouseButtonUp(0)});
  }
};

// 60 frames with nobody in view; `feed` touches the screen before frame N, as the window does.
std::vector<std::array<int, 4>> ScreenRun(const std::string& player, const std::string& record,
                                          void (*feed)(int frame)) {
  GameLog::Get().SetMuted(true);
  Input::Reset();
  std::vector<std::array<int, 4>> seen;
  Engine engine;
  engine.RegisterScene(
      "probe", [&] { GameObject::Create("Probe")->AddComponent<ScreenProbe>()->seen = &seen; });
  Options o;
  o.player = player;
  o.recordPath = record;
  PlayerModule m;
  m.Setup(engine, o);
  engine.LoadSceneNow("probe");
  for (int f = 0; f < 60; ++f) {
    m.BeforeFrame(engine);
    if (feed) feed(engine.time().frameCount);
    engine.Frame(1.0 / 60);
  }
  m.Finish(engine);
  m.Shutdown(engine);
  nuitrack::Nuitrack::SetRuntime(nullptr);
  Input::Reset();
  GameLog::Get().SetMuted(false);
  return seen;
}

TEST(Replay, TheScreensFingersAndTapsPlayBackFrameByFrame) {
  std::string d = ScratchDir("replay_screen");
  auto touches = [](int f) {
    if (f == 5) InputFeed::Tap({10, 20});
    if (f == 12) InputFeed::SetTouchCount(2);
    if (f == 20) InputFeed::SetTouchCount(0);
    if (f == 30) InputFeed::SetMouseButton(0, true);  // a finger held on the screen
    if (f == 40) InputFeed::SetMouseButton(0, false);
    if (f == 50) InputFeed::SetTouchCount(3);
  };
  const auto recorded = ScreenRun("none", d + "/r.bin", touches);
  ASSERT_EQ(recorded.size(), 60u);
  EXPECT_EQ(recorded[5], (std::array<int, 4>{0, 0, 1, 1})) << "the tap";
  EXPECT_EQ(recorded[6], (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(recorded[15][0], 2);
  EXPECT_EQ(recorded[30], (std::array<int, 4>{0, 1, 1, 0}));
  EXPECT_EQ(recorded[35], (std::array<int, 4>{0, 1, 0, 0}));
  EXPECT_EQ(recorded[40], (std::array<int, 4>{0, 0, 0, 1}));
  EXPECT_EQ(recorded[59][0], 3);
  const auto replayed = ScreenRun("replay:" + d + "/r.bin", "", nullptr);
  EXPECT_EQ(replayed, recorded);
  EXPECT_NE(ScreenRun("none", "", nullptr), recorded);  // nothing touched without the feed
}

// The two-finger touch of play without the VR display makes the view's direction forward and
// stores it: the replay turns and stores the same, a run without the touch neither.
TEST(Replay, TheTwoFingerTouchTurnsAndStoresTheViewInTheReplayToo) {
  std::string d = ScratchDir("replay_fingers");
  std::ofstream(d + "/touch.txt") << "0.5 look 60 0\n2 fingers 2 0.5\n3 look 0 0\n";
  std::ofstream(d + "/none.txt") << "0.5 look 60 0\n3 look 0 0\n";
  const std::string common =
      " --headless --start-scene freeScene --vr-display off --seconds 5 --seed 3";
  auto run = [&](const std::string& name, const std::string& player, const std::string& extra) {
    RunResult r = RunVrfootball("--player " + player + " --log " + d + "/" + name +
                                ".log --dump-scene " + d + "/" + name + ".json --prefs " + d + "/" +
                                name + ".prefs.json" + extra + common);
    EXPECT_EQ(r.status, 0) << r.output;
    nlohmann::json dump = nlohmann::json::parse(ReadFile(d + "/" + name + ".json"));
    for (const auto& o : dump["objects"])
      if (o["path"] == "Head/YAxisCorrection/VRCamera") return o["rotation"];
    ADD_FAILURE() << "no VRCamera in " << name;
    return nlohmann::json();
  };
  const auto touched = run("a", "script:" + d + "/touch.txt", " --record " + d + "/r.bin");
  const auto replayed = run("b", "replay:" + d + "/r.bin", "");
  const auto untouched = run("c", "script:" + d + "/none.txt", "");
  const std::string stored = ReadFile(d + "/a.prefs.sensor.json");
  ASSERT_NE(stored.find("RoomBaseRotation"), std::string::npos);
  EXPECT_EQ(ReadFile(d + "/b.prefs.sensor.json"), stored);
  EXPECT_EQ(ReadFile(d + "/c.prefs.sensor.json").find("RoomBaseRotation"), std::string::npos);
  EXPECT_EQ(replayed, touched);
  EXPECT_NE(untouched, touched);
  EXPECT_EQ(ReadFile(d + "/a.log"), ReadFile(d + "/b.log"));
}

TEST(Replay, BadScriptsAndRecordingsStopTheRunBeforeItStarts) {
  std::string d = ScratchDir("replay_bad");
  std::string f = d + "/bad.txt";
  if (FILE* out = std::fopen(f.c_str(), "w")) {
    std::fputs("0 stand\n1 kick sideways\n", out);
    std::fclose(out);
  }
  const std::string prefs = " --prefs " + d + "/p.json";
  RunResult r =
      RunVrfootball("--headless --seconds 1 --log " + d + "/l.txt --player script:" + f + prefs);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find(f + ":2: 'kick' needs left or right, not 'sideways'"), std::string::npos)
      << r.output;
  EXPECT_EQ(ReadFile(d + "/l.txt"), "");  // nothing ran, nothing was logged
  std::string rec = d + "/cut.bin";
  if (FILE* out = std::fopen(rec.c_str(), "wb")) {
    std::fputs("VRFREC\r\n\x01", out);
    std::fclose(out);
  }
  // The log on standard error: the refusal is all there is, no seed line before it.
  r = RunVrfootball("--headless --seconds 1 --player replay:" + rec + prefs);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.output.rfind("vrfootball: refused recording: " + rec + ": cut short", 0), 0)
      << r.output;
  r = RunVrfootball("--headless --seconds 1 --library-load fail:0" + prefs);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.output.rfind("vrfootball: bad value 'fail:0' for --library-load", 0), 0) << r.output;
}

}  // namespace
