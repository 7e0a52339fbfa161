// The whole game with the VR display off: the headset camera follows the phone's motion
// sensors (a drifting gyroscope, a compass pointing to a fixed north), and the forward
// direction chosen with a two-finger touch and the menu's turn-around button is stored beside
// the preferences for the next run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "calibration/base_rotation_text.h"
#include "platform/math/vecmath.h"
#include "tests/support/bot_line.h"
#include "tests/support/run_binary.h"

namespace {

struct View {
  Quaternion camera{1, 0, 0, 0};
  std::string log;
  std::string stored;  // the runtime's configuration file beside the preferences
};

// Runs a player script headless and reads back the named camera's world rotation at the end.
View RunScript(const std::string& dir, const std::string& name, const std::string& script,
               const std::string& args, const std::string& camera, int seed = 5) {
  const std::string scriptPath = dir + "/" + name + ".txt", dump = dir + "/" + name + ".json";
  std::ofstream(scriptPath) << script;
  RunResult r = RunVrfootball("--headless --seed " + std::to_string(seed) +
                              " --player script:" + scriptPath + " " + args + " --prefs " + dir +
                              "/p.json --log " + dir + "/" + name + ".log --dump-scene " + dump);
  View v;
  EXPECT_EQ(r.status, 0) << r.output;
  v.log = ReadFile(dir + "/" + name + ".log");
  v.stored = ReadFile(dir + "/p.sensor.json");
  const nlohmann::json scene = nlohmann::json::parse(ReadFile(dump), nullptr, false);
  for (const auto& o : scene["objects"])
    if (o["name"] == camera) {
      const auto& q = o["rotation"];
      v.camera =
          Quaternion(q[3].get<float>(), q[0].get<float>(), q[1].get<float>(), q[2].get<float>());
      return v;
    }
  ADD_FAILURE() << "no " << camera << " in the dump of " << name;
  return v;
}

float Yaw(const Quaternion& q) {
  const Vector3 f = q * Vec3::forward;
  return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}

// Turns the head to `yaw` in steps of 10 degrees every 0.3 s from `start` (a person's turn
// that the smoothed compass keeps up with).
std::string TurnTo(float yaw, double start) {
  std::string s;
  for (int i = 1; i * 10 <= yaw; ++i)
    s += std::to_string(start + 0.3 * (i - 1)) + " look " + std::to_string(i * 10) + " 0\n";
  return s;
}

TEST(PhoneViewRun, AQuarterTurnOfTheHeadTurnsTheViewByAQuarterWithinTwoDegrees) {
  const std::string dir = ScratchDir("phone_view_turn");
  const std::string off = "--start-scene freeScene --seconds 6 --vr-display off";
  const View still = RunScript(dir, "still", "0 stand\n", off, "VRCamera");
  const View turned = RunScript(dir, "turned", "0 stand\n" + TurnTo(90, 2), off, "VRCamera");
  const View headset = RunScript(dir, "headset", "0 stand\n" + TurnTo(90, 2),
                                 "--start-scene freeScene --seconds 6", "VRCamera");
  EXPECT_NEAR(Quat::Angle(still.camera, turned.camera), 90, 2);
  EXPECT_NEAR(Mathf::DeltaAngle(Yaw(still.camera), Yaw(turned.camera)), 90, 2);  // to the right
  // The view is where the VR display would have put it.
  EXPECT_LT(Quat::Angle(turned.camera, headset.camera), 2);
}

// Head movements as a player makes them, each ended by a second of holding still: the view
// is then where the VR display would have put it. A quick look peaks near 450 degrees a second.
TEST(PhoneViewRun, EveryHeadMovementSettlesOnTheHeadWithinASecond) {
  const std::string dir = ScratchDir("phone_view_moves");
  // A sweep at 180 degrees a second: 9 degrees every 1/20 s, right, across to the left, back.
  std::string sweep = "0 stand\n";
  double t = 2;
  for (int yaw = 9; yaw <= 90; yaw += 9, t += 0.05)
    sweep += std::to_string(t) + " look " + std::to_string(yaw) + " 0\n";
  for (int yaw = 81; yaw >= -90; yaw -= 9, t += 0.05)
    sweep += std::to_string(t) + " look " + std::to_string(yaw) + " 0\n";
  for (int yaw = -81; yaw <= 0; yaw += 9, t += 0.05)
    sweep += std::to_string(t) + " look " + std::to_string(yaw) + " 0\n";
  const struct {
    const char* name;
    std::string script;
    double settled;  // a second after the head stops
    float within;    // degrees
    bool everySeed;  // a long run is made once
  } moves[] = {
      {"a quick look 90 right", "0 stand\n2 look 90 0\n", 3.3, 2, true},
      {"a quick look 45 right", "0 stand\n2 look 45 0\n", 3.15, 2, true},
      {"90 right and back", "0 stand\n2 look 90 0\n3 look 0 0\n", 4.3, 2, true},
      {"up and to the left", "0 stand\n2 look -60 40\n", 3.2, 2, true},
      {"a sweep at 180 per second", sweep, t + 1.15, 2, true},
      {"a minute standing still", "0 stand\n", 62, 1, false},
  };
  for (int seed : {5, 8}) {
    for (const auto& m : moves) {
      if (seed != 5 && !m.everySeed) continue;
      SCOPED_TRACE(std::string(m.name) + ", seed " + std::to_string(seed));
      const std::string at = "--start-scene freeScene --seconds " + std::to_string(m.settled);
      const View phone =
          RunScript(dir, "phone", m.script, at + " --vr-display off", "VRCamera", seed);
      const View headset = RunScript(dir, "headset", m.script, at, "VRCamera", seed);
      EXPECT_LT(Quat::Angle(phone.camera, headset.camera), m.within);
    }
  }
}

TEST(PhoneViewRun, TheCompassHoldsTheDriftOverAMinuteOfSlowTurning) {
  const std::string dir = ScratchDir("phone_view_drift");
  std::string script = "0 stand\n";
  for (int i = 1; i <= 240; ++i) {
    const double t = i * 0.25;
    script += std::to_string(t) + " look " + std::to_string(60 * std::sin(t * 0.314)) + " 0\n";
  }
  for (const char* seconds : {"21", "41", "61"}) {
    SCOPED_TRACE(seconds);
    const std::string scene = std::string("--start-scene freeScene --seconds ") + seconds;
    const View phone = RunScript(dir, "phone", script, scene + " --vr-display off", "VRCamera");
    const View headset = RunScript(dir, "headset", script, scene, "VRCamera");
    EXPECT_LT(Quat::Angle(phone.camera, headset.camera), 3.f);
  }
}

// Looking 40 degrees right, two fingers for 0.3 s make that direction forward, and the view
// says so until 1.5 s after the fingers have gone; with the VR display on nothing happens.
TEST(PhoneViewRun, ATwoFingerTouchRecentresTheViewAndSaysSo) {
  const std::string dir = ScratchDir("phone_view_recentre");
  const std::string touch = "0 stand\n1 look 40 0\n2 fingers 2 0.3\n";
  const struct {
    const char* args;
    bool shown;
  } cases[] = {
      {" --vr-display off --seconds 2.5", true},
      {" --vr-display off --seconds 4.2", false},
      {" --seconds 2.5", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string dump = dir + "/d.json";
    std::ofstream(dir + "/touch.txt") << touch;
    std::remove((dir + "/p.sensor.json").c_str());
    const RunResult r =
        RunVrfootball("--headless --seed 5 --start-scene freeScene --player script:" + dir +
                      "/touch.txt --prefs " + dir + "/p.json --log " + dir +
                      "/l.log --dump-scene " + dump + c.args);
    ASSERT_EQ(r.status, 0) << r.output;
    const nlohmann::json scene = nlohmann::json::parse(ReadFile(dump), nullptr, false);
    int panels = 0;
    for (const auto& o : scene["objects"]) {
      if (o["name"] == "RecentredPanel") {
        ++panels;
        EXPECT_EQ(o["activeInHierarchy"].get<bool>(), c.shown);
      }
      if (o["name"] == "VRCamera" && c.shown) {
        const auto& q = o["rotation"];
        const Quaternion camera(q[3].get<float>(), q[0].get<float>(), q[1].get<float>(),
                                q[2].get<float>());
        EXPECT_NEAR(Mathf::DeltaAngle(Yaw(camera), 0), 0, 2);  // forward, away from the goal
      }
    }
    EXPECT_EQ(panels, 1);
  }
}

TEST(PhoneViewRun, TheBotPlaysTheWholeLaunchWithTheViewOnTheMotionSensors) {
  const struct {
    const char* name;
    const char* args;
    bool kicks;  // with the sensor the bot kicks; head-only it heads
  } cases[] = {
      {"phone_view_bot", "", true},
      {"phone_view_bot_headonly", " --library-load fail:3", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = RunForLog(
        c.name, std::string("--headless --player bot:free --seconds 60 --seed 5 --vr-display off") +
                    c.args);
    const size_t menu = log.find("engine: scene loaded changeModeScene");
    ASSERT_NE(menu, std::string::npos) << log;
    EXPECT_NE(log.find("engine: scene loaded freeScene", menu), std::string::npos)
        << "the mode pressed by gaze";
    const BotLine b = LastBotLine(log);
    if (c.kicks)
      EXPECT_GT(b.goals, 0) << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
    else
      EXPECT_GT(b.headers, 0) << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
  }
}

TEST(PhoneViewRun, TheTurnAroundButtonTurnsTheViewAndTheNextRunStartsFacingThatWay) {
  const std::string dir = ScratchDir("phone_view_around");
  const std::string menu = "--start-scene changeModeScene --vr-display off";
  // Looking 30 degrees right (and up, above the menu's buttons), two fingers make that
  // direction forward: the view now faces away from the menu, at the turn-around button
  // behind the player; the gaze rests on it and turns the view round.
  const std::string around = "0 stand\n0.5 look 30 12\n1.5 fingers 2 0.2\n2 look 30 -6\n";
  const View first = RunScript(dir, "first", around, menu + " --seconds 4.2", "Main Camera");
  EXPECT_NE(first.log.find(" I turnAround\n"), std::string::npos) << first.log;
  EXPECT_NEAR(Mathf::DeltaAngle(Yaw(first.camera), 180), 0, 2);  // facing the menu again
  const nlohmann::json stored = nlohmann::json::parse(first.stored, nullptr, false);
  ASSERT_TRUE(stored.is_object()) << first.stored;
  BaseRotationText::Decoded d =
      BaseRotationText::Decode(stored.value("RoomBaseRotation", std::string()));
  ASSERT_TRUE(d.ok) << d.error;
  // The base rotation undoes the head's 30 degrees: 180 - 30 either way round.
  EXPECT_NEAR(std::fabs(Mathf::DeltaAngle(Yaw(d.yaw), 0)), 150, 3);

  // The next run reads it back: the same head pose shows the same view as the first run's
  // end, not the head's own direction as a run with nothing stored does.
  const std::string pose = "0 stand\n0.5 look 30 -6\n";
  const View next = RunScript(dir, "next", pose, menu + " --seconds 2", "Main Camera");
  EXPECT_LT(Quat::Angle(next.camera, first.camera), 3);
  const View fresh = RunScript(ScratchDir("phone_view_fresh"), "fresh", pose, menu + " --seconds 2",
                               "Main Camera");
  EXPECT_NEAR(Quat::Angle(fresh.camera, next.camera), 30, 3);

  // A stored value that is no rotation is ignored (the start's half turn stays) and kept.
  const std::string brokenDir = ScratchDir("phone_view_broken");
  const std::string broken = "{\"RoomBaseRotation\": \"AADAfwAAAAAAAAAAAACAPw==\"}";
  std::ofstream(brokenDir + "/p.sensor.json") << broken;
  const View ignored = RunScript(brokenDir, "broken", pose, menu + " --seconds 2", "Main Camera");
  EXPECT_LT(Quat::Angle(ignored.camera, fresh.camera), 3);
  EXPECT_NE(ignored.stored.find("AADAfwAAAAAAAAAAAACAPw=="), std::string::npos);
}

}  // namespace
