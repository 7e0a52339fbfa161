// The real executable, headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "tests/support/run_binary.h"

namespace {
TEST(Run, HeadlessRunWritesTheLogAndTheSceneDump) {
  std::string d = ScratchDir("run");
  RunResult r = RunVrfootball("--headless --seconds 10 --seed 3 --prefs " + d +
                              "/p.json --dump-scene " + d + "/d.json --log " + d + "/l.txt");
  ASSERT_EQ(r.status, 0) << r.output;
  std::string log = ReadFile(d + "/l.txt");
  ASSERT_FALSE(log.empty());
  std::istringstream lines(log);
  std::regex entry(R"(^\d+\.\d{3} [IWE] .*)");
  std::string line, last;
  int n = 0;
  while (std::getline(lines, line)) {
    if (std::regex_match(line, entry)) {
      ++n;
      last = line;
    }
  }
  EXPECT_GT(n, 2);
  EXPECT_NE(log.find("engine: seed 3"), std::string::npos);
  EXPECT_NE(log.find("engine: scene loaded "), std::string::npos);
  // The sensor manager's teardown line goes to the log, not to the console.
  EXPECT_NE(log.find(" I CloseUserGen"), std::string::npos);
  EXPECT_EQ(r.output.find("CloseUserGen"), std::string::npos) << r.output;
  nlohmann::json dump = nlohmann::json::parse(ReadFile(d + "/d.json"));
  for (const char* key : {"time", "frame", "activeScene", "objects", "prefs"})
    EXPECT_TRUE(dump.contains(key)) << key;
  EXPECT_GT(dump["time"].get<double>(), 0.0);
  // The small margin allows for rounding in the summed frame times; a run must not go past its
  // --seconds.
  EXPECT_LE(dump["time"].get<double>(), 10.0 + 1e-6);
  // This has to stop the test when it fails, because the checks below read objects[0].
  ASSERT_FALSE(dump["objects"].empty());
  for (const char* key : {"path", "name", "tag", "layer", "active", "activeInHierarchy", "position",
                          "rotation", "scale", "components"})
    EXPECT_TRUE(dump["objects"][0].contains(key)) << key;
  EXPECT_EQ(dump["objects"][0]["rotation"].size(), 4u);
}

// Whole files are compared, times included, so anything in the log that depends on the wall clock
// or on the differing file names would fail this. Each run has its own prefs file, so the second
// does not start from what the first saved.
TEST(Run, SameSeedGivesTheSameLog) {
  std::string d = ScratchDir("seed");
  for (const char* n : {"a", "b"}) {
    RunResult r = RunVrfootball(std::string("--headless --seconds 6 --seed 11 --prefs ") + d +
                                "/p" + n + ".json --log " + d + "/" + n + ".txt");
    ASSERT_EQ(r.status, 0) << r.output;
  }
  EXPECT_EQ(ReadFile(d + "/a.txt"), ReadFile(d + "/b.txt"));
}

// Two kinds of bad value give the same status: one that is no number, and one that is well formed
// but names no known scene.
TEST(Run, BadCommandLineExitsWithTwoAndNamesTheWord) {
  RunResult r = RunVrfootball("--headless --seconds nope");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("nope"), std::string::npos);
  r = RunVrfootball("--start-scene noSuchScene --headless --seconds 1");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("noSuchScene"), std::string::npos);
}

TEST(Run, AnUnknownStartSceneIsRefusedBeforeAnythingStarts) {
  std::string d = ScratchDir("startscene");
  // The name differs from freeScene only in the case of one letter, so scene names must match
  // exactly.
  RunResult r = RunVrfootball("--headless --start-scene freescene --log " + d + "/l.txt --prefs " +
                              d + "/p.json");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("'freescene'"), std::string::npos) << r.output;
  for (const char* name : {"consentScene", "changeModeScene", "freeScene"})
    EXPECT_NE(r.output.find(name), std::string::npos) << name;
  // Neither file may exist, which shows that the refusal comes before the log or the prefs are
  // written.
  EXPECT_FALSE(std::filesystem::exists(d + "/l.txt"));
  EXPECT_FALSE(std::filesystem::exists(d + "/p.json"));
}

TEST(Run, AHeadlessRunThatNothingWouldEndIsRefused) {
  std::string d = ScratchDir("endless");
  const std::string files = " --log " + d + "/l.txt --prefs " + d + "/p.json";
  // The refused cases must stay ahead of the accepted ones. All share one directory, and an
  // accepted run leaves l.txt behind, which would make the check for a missing log fail in any
  // refused case after it. The pairs show that --realtime does not lift the refusal, while
  // --seconds does.
  struct Case {
    const char* args;
    int status;
  } cases[] = {
      {"--headless --player none", 2},
      {"--headless --realtime --start-scene freeScene --player none", 2},
      {"--headless --player keyboard", 2},
      {"--headless --player none --seconds 0.5", 0},
      {"--headless --player keyboard --start-scene freeScene --seconds 0.5", 0},
  };
  for (const Case& c : cases) {
    RunResult r = RunVrfootball(c.args + files);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
    if (c.status != 2) continue;
    // The searched text stops in the middle of the message, so what follows "give --seconds" can
    // change freely.
    EXPECT_NE(r.output.find("for --player (a headless run with it never ends: give --seconds"),
              std::string::npos)
        << r.output;
    EXPECT_FALSE(std::filesystem::exists(d + "/l.txt")) << c.args;
  }
}

// Both options answer and exit with 0, without needing --headless or a length for the run.
TEST(Run, HelpAndVersion) {
  RunResult r = RunVrfootball("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("--headless"), std::string::npos);
  r = RunVrfootball("--version");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("vrfootball "), std::string::npos);
}
}  // namespace
