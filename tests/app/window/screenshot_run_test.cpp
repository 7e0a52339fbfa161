// The real executable writes pictures of the running demo scene.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <set>
#include <vector>

#include "tests/support/png_picture.h"
#include "tests/support/run_binary.h"

namespace {
// The second screenshot has no @time, so it is taken at the end of the run; the first is due at 1
// s. Comparing the two therefore shows that the simulation and the drawing both moved on in
// between.
TEST(ScreenshotRun, TwoPicturesOfTheRunningScene) {
  std::string d = ScratchDir("shots");
  RunResult r = RunVrfootball("--headless --start-scene demoScene --seconds 5 --seed 1 --prefs " +
                              d + "/p.json --log " + d + "/log.txt --screenshot " + d +
                              "/a.png@1 --screenshot " + d + "/b.png");
  ASSERT_EQ(r.status, 0) << r.output;
  PngPicture a = LoadPng(d + "/a.png"), b = LoadPng(d + "/b.png");
  ASSERT_EQ(a.width, 1280);
  ASSERT_EQ(a.height, 720);
  ASSERT_EQ(b.width, 1280);
  ASSERT_EQ(b.height, 720);
  std::set<uint32_t> colours;
  // Takes one pixel in 97: the step of 388 bytes keeps i on a red byte. A row of 1280 is not a
  // multiple of 97, so the samples shift by some columns from row to row instead of reading the
  // same ones. Alpha is left out of the packed colour.
  for (size_t i = 0; i < a.rgba.size(); i += 4 * 97)
    colours.insert(a.rgba[i] | a.rgba[i + 1] << 8 | a.rgba[i + 2] << 16);
  EXPECT_GT(colours.size(), 10u) << "a scene, not an empty picture";
  EXPECT_NE(a.rgba, b.rgba) << "the scene moved between 1 s and the end";
  std::string log = ReadFile(d + "/log.txt");
  EXPECT_NE(log.find("1.000 I engine: screenshot " + d + "/a.png"), std::string::npos) << log;
  EXPECT_NE(log.find("I engine: screenshot " + d + "/b.png"), std::string::npos);
}

// A folder that is not there is refused before the run (exit 2); a picture that cannot be
// written once the run is on (a full disk) is a failure at run time (exit 1).
TEST(ScreenshotRun, UnwritablePictureIsARunTimeFailure) {
  std::string d = ScratchDir("badshot");
  RunResult r = RunVrfootball("--headless --seconds 1 --prefs " + d +
                              "/p.json --screenshot /nonexistent-folder/x.png");
  // This folder check must come before the device node below, since that part may be skipped.
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("/nonexistent-folder/x.png"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("engine: seed"), std::string::npos) << "the run started";
  // On Linux, character device 1,7 behaves like /dev/full: it can be opened, but writes to it fail
  // with ENOSPC. Its path lies in a folder that exists, so the run gets past the early check and
  // fails only when the picture is written.
  if (::mknod((d + "/full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "no device nodes here (not root)";
  r = RunVrfootball("--headless --seconds 1 --prefs " + d + "/p.json --screenshot " + d + "/full");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("cannot write the picture " + d + "/full: No space left on device"),
            std::string::npos)
      << r.output;
}

TEST(ScreenshotRun, APathWithAnAtIsAPath) {
  std::string d = ScratchDir("atshot");
  RunResult r = RunVrfootball("--headless --start-scene demoScene --seconds 0.5 --prefs " + d +
                              "/p.json --screenshot " + d + "/shot@2x.png --screenshot " + d +
                              "/early.png@0.25");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(LoadPng(d + "/shot@2x.png").width, 1280);
  EXPECT_EQ(LoadPng(d + "/early.png").width, 1280);
}
}  // namespace

// The window: the real executable under a virtual X server (xvfb-run, installed by
// scripts/setup), drawing the scene in an SDL2 window and taking a picture of it.
TEST(WindowRun, TheSceneIsDrawnInAWindow) {
  // A missing xvfb-run fails the test instead of skipping it, so the window cannot go untested
  // unnoticed.
  ASSERT_EQ(std::system("command -v xvfb-run >/dev/null"), 0) << "xvfb-run (package xvfb) missing";
  std::string d = ScratchDir("window");
  // The -a option picks a free display number, so that parallel runs do not collide. The virtual
  // screen is as large as the window expected below.
  std::string cmd = "xvfb-run -a -s '-screen 0 1280x720x24' " + std::string(VRF_BINARY) +
                    " --start-scene demoScene --seconds 2 --seed 1 --prefs " + d +
                    "/p.json --log " + d + "/log.txt --screenshot " + d + "/w.png >" + d +
                    "/out.txt 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadFile(d + "/out.txt");
  std::string log = ReadFile(d + "/log.txt");
  EXPECT_NE(log.find("I engine: window 1280x720"), std::string::npos) << log;
  // A run without a display could still end well and write a picture, so the log must also show
  // that it did not go headless.
  EXPECT_EQ(log.find("running headless"), std::string::npos) << log;
  PngPicture w = LoadPng(d + "/w.png");
  ASSERT_EQ(w.width, 1280);
  std::set<uint32_t> colours;
  for (size_t i = 0; i < w.rgba.size(); i += 4 * 97)
    colours.insert(w.rgba[i] | w.rgba[i + 1] << 8 | w.rgba[i + 2] << 16);
  EXPECT_GT(colours.size(), 10u) << "a scene, not an empty picture";
}
