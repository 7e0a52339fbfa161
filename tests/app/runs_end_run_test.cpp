// Every headless run without --seconds ends by itself, through the real executable: a replay
// at its recording's last frame, a bot when its mode has nothing left to do; what nothing would
// end is refused at start. A recording whose values the game cannot play is refused at start,
// naming the file and the byte.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/player/recording.h"
#include "tests/support/run_binary.h"

namespace {
// `timeout` turns a run that would go on for ever into a failure instead of a hung test.
RunResult RunEnding(const std::string& d, const std::string& args) {
  return RunCommand("timeout 120 " + std::string(VRF_BINARY) + " --headless --seed 4 --prefs " + d +
                    "/p.json " + args + " 2>&1");
}

int FrameOf(const std::string& dumpPath) {
  return nlohmann::json::parse(ReadFile(dumpPath)).at("frame").get<int>();
}

TEST(RunsEnd, AReplayEndsAtItsRecordingsLastFrame) {
  const std::string d = ScratchDir("replay_ends");
  RunResult r = RunEnding(d, "--start-scene freeScene --player bot --seconds 5 --record " + d +
                                 "/r.bin --dump-scene " + d + "/a.json");
  ASSERT_EQ(r.status, 0) << r.output;
  const Recording rec = ReadRecording(d + "/r.bin");
  ASSERT_FALSE(rec.frames.back().quit);  // nothing recorded ends the replay but its end
  r = RunEnding(
      d, "--start-scene freeScene --player replay:" + d + "/r.bin --dump-scene " + d + "/b.json");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(FrameOf(d + "/b.json"), FrameOf(d + "/a.json"));
  EXPECT_EQ(FrameOf(d + "/b.json"), rec.frames.back().frameCount + 1);
}

TEST(RunsEnd, ABotEndsWhenItsModeHasNothingLeftToDo) {
  const std::string d = ScratchDir("bot_ends");
  const struct {
    const char* args;
    const char* last;
  } cases[] = {
      {"--start-scene freeScene --player bot:tutorial", "bot: no tutorial in freeScene"},
      {"--start-scene figureScene --player bot", "bot: nothing to do in figureScene"},
      // Back in the menu from its arcade round, with no mode left to pick there.
      {"--start-scene arcadeScene --player bot:tutorial", "bot: nothing to do in changeModeScene"},
  };
  for (const auto& c : cases) {
    RunResult r = RunEnding(d, std::string(c.args) + " --log " + d + "/l.txt");
    EXPECT_EQ(r.status, 0) << c.args << ": " << r.output;
    EXPECT_NE(ReadFile(d + "/l.txt").find(c.last), std::string::npos) << c.args;
  }
}

// Head-only, seed 11: by the keeper's step the scene's goals have made the tutorial's keeper
// fast, and he saves every header; the bot gives up and the run still ends, in the menu.
TEST(RunsEnd, ABotGivesUpATutorialStepItCannotGetPast) {
  const std::string d = ScratchDir("tutorial_given_up");
  RunResult r = RunCommand("timeout 120 " + std::string(VRF_BINARY) +
                           " --headless --seed 11 --library-load fail:1 --player bot:tutorial"
                           " --prefs " +
                           d + "/p.json --log " + d + "/l.txt --dump-scene " + d + "/d.json 2>&1");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string log = ReadFile(d + "/l.txt");
  const size_t spawn = log.find(" I GK Spawn\n");
  const size_t given = log.find(" I bot: gives the tutorial up after 300 s at one step\n");
  ASSERT_NE(spawn, std::string::npos);
  ASSERT_NE(given, std::string::npos);
  EXPECT_LT(spawn, given);
  EXPECT_EQ(log.find("FINISHED TRAINING"), std::string::npos);
  EXPECT_NE(log.find("I engine: scene loaded changeModeScene", given), std::string::npos);
  EXPECT_EQ(nlohmann::json::parse(ReadFile(d + "/d.json")).at("activeScene"), "changeModeScene");
}

TEST(RunsEnd, WhatNothingWouldEndIsRefusedAtStart) {
  const std::string d = ScratchDir("endless");
  Recording empty;  // valid framing and checksum, no frames
  std::ofstream(d + "/empty.bin", std::ios::binary) << SerializeRecording(empty);
  Recording huge;
  huge.frames.push_back(EngineFrameRecord{});
  huge.sensor.push_back(SensorFrameRecord{0, 0, {nuitrack::SimUser{}}});
  huge.sensor[0].users[0].joints[3].position.y = 3.4e38f;
  std::ofstream(d + "/huge.bin", std::ios::binary) << SerializeRecording(huge);
  const struct {
    std::string args, message;
  } cases[] = {
      {"--role viewer --start-scene freeScene", "bad value 'viewer' for --role"},
      {"--player none", "bad value 'none' for --player"},
      {"--player replay:" + d + "/empty.bin", d + "/empty.bin: a recording without frames at byte"},
      {"--player replay:" + d + "/huge.bin",
       d + "/huge.bin: a joint beyond 20 m at byte 146 in record 1 ('S')"},
  };
  for (const auto& c : cases) {
    RunResult r = RunEnding(d, c.args);
    EXPECT_EQ(r.status, 2) << c.args << ": " << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << ": " << r.output;
  }
}
}  // namespace
