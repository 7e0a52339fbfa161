// Player scripts in the real executable: a run ends by itself after a script without quit, and
// a script that cannot do what it says fails the run.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/run_binary.h"

namespace {
// The simulated time of the log's last entry.
double LastTime(const std::string& log) {
  std::istringstream in(log);
  double last = -1;
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    double t;
    if (l >> t) last = t;
  }
  return last;
}

TEST(ScriptRun, AScriptWithoutQuitEndsAFewSecondsAfterItsLastAction) {
  const std::string d = ScratchDir("script_end");
  const struct {
    std::string script;
    double end;  // the last action's time and what it lasts, plus 3 s
  } cases[] = {
      {"0 stand\n2 look 10 0\n", 5},
      {"# nothing but a comment\n", 3},
      {"0 stand\n1 tpose 4\n", 8},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = d + "/s" + std::to_string(n++) + ".txt";
    std::ofstream(path) << c.script;
    RunResult r = RunVrfootball("--headless --start-scene freeScene --player script:" + path +
                                " --prefs " + d + "/p.json --log " + d + "/l.txt");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = ReadFile(d + "/l.txt");
    EXPECT_NE(log.find(" I engine: player script " + path + " is over; the run ends 3 s after"),
              std::string::npos)
        << log;
    EXPECT_NEAR(LastTime(log), c.end, 0.05) << c.script;
  }
}

TEST(ScriptRun, SecondsSayHowLongTheRunLasts) {
  const std::string d = ScratchDir("script_seconds");
  std::ofstream(d + "/s.txt") << "0 stand\n";
  RunResult r = RunVrfootball(
      "--headless --start-scene freeScene --seconds 6 --player script:" + d + "/s.txt --prefs " +
      d + "/p.json --log " + d + "/l.txt --dump-scene " + d + "/d.json");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NEAR(nlohmann::json::parse(ReadFile(d + "/d.json"))["time"].get<double>(), 6, 0.05);
  EXPECT_EQ(ReadFile(d + "/l.txt").find("is over"), std::string::npos);
}

TEST(ScriptRun, TheDemoScriptOfTheReadmeReturns) {
  const std::string d = ScratchDir("script_demo");
  RunResult r = RunVrfootball("--headless --player script:tests/fixtures/player_demo.txt --prefs " +
                              d + "/p.json --log " + d + "/l.txt");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string log = ReadFile(d + "/l.txt");
  EXPECT_NEAR(LastTime(log), 19 + 3, 0.05);
  // Through the menu by gaze into free play, where both kicks reach a ball (the foot's and the
  // shin's touches of one kick are logged at one time).
  EXPECT_NE(log.find("I engine: scene loaded freeScene"), std::string::npos) << log;
  std::set<std::string> kicks;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
    if (line.size() > 6 && line.compare(line.size() - 6, 6, " speed") == 0)
      kicks.insert(line.substr(0, line.find(' ')));
  EXPECT_EQ(kicks.size(), 2u) << log;
}

TEST(ScriptRun, PressingAnObjectThatIsNotThereFailsTheRun) {
  const std::string d = ScratchDir("script_press");
  std::ofstream(d + "/s.txt") << "0 stand\n0.5 press NoSuchButton\n5 quit\n";
  RunResult r = RunVrfootball("--headless --start-scene freeScene --player script:" + d +
                              "/s.txt --prefs " + d + "/p.json --log " + d + "/l.txt");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find(d + "/s.txt:2: no UI object 'NoSuchButton' to press"), std::string::npos)
      << r.output;
  EXPECT_LT(LastTime(ReadFile(d + "/l.txt")), 1.0);  // it ended there
}
}  // namespace
