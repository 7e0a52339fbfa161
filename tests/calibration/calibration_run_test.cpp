// The whole game: the bot takes the T-pose in free play, the calibration succeeds once, and the
// avatar shows the pose.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_binary.h"

namespace {

// Returns the matching lines in log order, and an empty list when there are none, so its size
// counts how often an event was logged.
std::vector<std::string> Lines(const std::string& text, const std::string& containing) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(containing) != std::string::npos) out.push_back(line);
  return out;
}

// A log line begins with its time, which ends at the first space; std::stod throws if no number
// stands there.
double TimeOf(const std::string& line) { return std::stod(line.substr(0, line.find(' '))); }

// Returns the first object of that name, or null. The pointer leads into dump, so dump must
// outlive it.
const nlohmann::json* Object(const nlohmann::json& dump, const std::string& name) {
  for (const auto& o : dump["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}

TEST(CalibrationRun, TheBotsTPoseCalibratesOnceAndTheAvatarShowsIt) {
  const std::string dir = ScratchDir("calibration_run");
  const std::string log = dir + "/l.txt", shot = dir + "/t.png", dump = dir + "/d.json";
  const std::string prefs = " --prefs " + dir + "/p.json";
  RunResult r =
      RunVrfootball("--headless --start-scene freeScene --player bot --seconds 12 --log " + log +
                    prefs + " --screenshot " + shot + "@3");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string text = ReadFile(log);
  // The run goes on for 12 s, long after the pose, so a second calibration would add a second line
  // and fail the count.
  const auto gravity = Lines(text, " I Gravity vector: ");
  ASSERT_EQ(gravity.size(), 1u) << text;
  EXPECT_TRUE(std::regex_search(
      gravity[0],
      std::regex(
          R"(Gravity vector: \(-?\d+\.\d{3}, -?\d+\.\d{3}, -?\d+\.\d{3}\); AngleX: -?\d+; AngleY: -?\d+$)")))
      << gravity[0];
  const auto pose = Lines(text, "bot: t-pose");
  ASSERT_EQ(pose.size(), 1u);
  // Time from the bot's announcement of the pose to the calibration's result.
  const double held = TimeOf(gravity[0]) - TimeOf(pose[0]);
  EXPECT_GT(held, 1.5);  // the calibration time of the scene
  EXPECT_LT(held, 4.0);
  EXPECT_EQ(Lines(text, "bot: stands ready").size(), 1u);
  const std::string png = ReadFile(shot);
  // The size is checked before the substring is taken. A PNG file starts with one non-text byte
  // followed by the letters PNG.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");

  // The same run stopped at the screenshot's time: the avatar's hands are out sideways.
  r = RunVrfootball("--headless --start-scene freeScene --player bot --seconds 3 --log " + log +
                    prefs + " --dump-scene " + dump);
  ASSERT_EQ(r.status, 0) << r.output;
  const auto scene = nlohmann::json::parse(ReadFile(dump));
  const auto* left = Object(scene, "LeftHandCollider");
  const auto* right = Object(scene, "RightHandCollider");
  ASSERT_TRUE(left && right);
  // The player's left is +x, so outstretched hands lie beyond 0.6 m on opposite sides; hanging
  // arms would fail this.
  EXPECT_GT((*left)["position"][0].get<double>(), 0.6);
  EXPECT_LT((*right)["position"][0].get<double>(), -0.6);
  // Sideways alone is not enough: the left hand must also be level with the shoulder, within 0.12
  // m.
  const double shoulderY = (*Object(scene, "shoulderLeft"))["position"][1].get<double>();
  EXPECT_NEAR((*left)["position"][1].get<double>(), shoulderY, 0.12);
}

}  // namespace
