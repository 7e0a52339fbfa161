// The real executable writes pictures of the running demo scene.
#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <set>
#include <vector>

#include "tests/support/run_binary.h"

namespace {
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
};

Picture Load(const std::string& path) {
  Picture p;
  int n = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &n, 4);
  if (!data) return p;
  p.rgba.assign(data, data + static_cast<size_t>(p.width) * p.height * 4);
  stbi_image_free(data);
  return p;
}

TEST(ScreenshotRun, TwoPicturesOfTheRunningScene) {
  std::string d = ScratchDir("shots");
  RunResult r = RunVrfootball("--headless --start-scene demoScene --seconds 5 --seed 1 --prefs " +
                              d + "/p.json --log " + d + "/log.txt --screenshot " + d +
                              "/a.png@1 --screenshot " + d + "/b.png");
  ASSERT_EQ(r.status, 0) << r.output;
  Picture a = Load(d + "/a.png"), b = Load(d + "/b.png");
  ASSERT_EQ(a.width, 1280);
  ASSERT_EQ(a.height, 720);
  ASSERT_EQ(b.width, 1280);
  ASSERT_EQ(b.height, 720);
  std::set<uint32_t> colours;
  for (size_t i = 0; i < a.rgba.size(); i += 4 * 97)
    colours.insert(a.rgba[i] | a.rgba[i + 1] << 8 | a.rgba[i + 2] << 16);
  EXPECT_GT(colours.size(), 10u) << "a scene, not an empty picture";
  EXPECT_NE(a.rgba, b.rgba) << "the scene moved between 1 s and the end";
  std::string log = ReadFile(d + "/log.txt");
  EXPECT_NE(log.find("1.000 I engine: screenshot " + d + "/a.png"), std::string::npos) << log;
  EXPECT_NE(log.find("I engine: screenshot " + d + "/b.png"), std::string::npos);
}

TEST(ScreenshotRun, UnwritablePictureIsARunTimeFailure) {
  std::string d = ScratchDir("badshot");
  RunResult r = RunVrfootball("--headless --seconds 1 --prefs " + d +
                              "/p.json --screenshot /nonexistent-folder/x.png");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("/nonexistent-folder/x.png"), std::string::npos) << r.output;
}
}  // namespace
