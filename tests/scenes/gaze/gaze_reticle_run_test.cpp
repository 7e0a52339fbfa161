// The real executable's menu pictures: the aiming mark at the centre of the headset view (of
// each eye in the stereo view), its ring filling while the gaze rests on a button that is lit.
#include <gtest/gtest.h>

#include "tests/support/png_picture.h"
#include "tests/support/run_binary.h"

namespace {
bool White(std::array<int, 3> c) { return c[0] > 220 && c[1] > 220 && c[2] > 220; }
bool Gold(std::array<int, 3> c) { return c[0] > 200 && c[1] > 150 && c[2] < 90; }

// Gold pixels on the ring around (cx, cy), 22 pixels out in a 720-high picture.
int GoldOnRing(const PngPicture& p, int cx, int cy) {
  int n = 0;
  for (int y = cy - 26; y <= cy + 26; ++y)
    for (int x = cx - 26; x <= cx + 26; ++x) n += Gold(p.At(x, y));
  return n;
}

PngPicture MenuPicture(const std::string& dir, const std::string& script, const std::string& extra,
                       const std::string& at) {
  std::string scriptPath = dir + "/s.txt";
  if (FILE* f = std::fopen(scriptPath.c_str(), "w")) {
    std::fputs(script.c_str(), f);
    std::fclose(f);
  }
  RunResult r =
      RunVrfootball("--headless --start-scene changeModeScene --player script:" + scriptPath +
                    " --seconds 2 --seed 1 --prefs " + dir + "/p.json " + extra + " --screenshot " +
                    dir + "/m.png@" + at);
  EXPECT_EQ(r.status, 0) << r.output;
  return LoadPng(dir + "/m.png");
}

TEST(ReticleRun, AtTheCentreOfTheMenuView) {
  std::string d = ScratchDir("reticle");
  PngPicture p = MenuPicture(d, "0 stand\n", "", "1");
  ASSERT_EQ(p.width, 1280);
  EXPECT_TRUE(White(p.At(640, 360))) << "the dot";
  EXPECT_FALSE(White(p.At(640 + 60, 360 + 60))) << "only the dot is white there";
  EXPECT_EQ(GoldOnRing(p, 640, 360), 0) << "no dwell runs on the background";

  PngPicture s = MenuPicture(d, "0 stand\n", "--stereo", "1");
  ASSERT_EQ(s.width, 1280);
  EXPECT_TRUE(White(s.At(320, 360))) << "the left eye's centre";
  EXPECT_TRUE(White(s.At(960, 360))) << "the right eye's centre";
}

TEST(ReticleRun, TheRingFillsOnTheAimedButtonWhichIsLit) {
  std::string d = ScratchDir("reticleaim");
  PngPicture p = MenuPicture(d, "0.2 look-at FreeMode 5\n", "", "1.4");
  ASSERT_EQ(p.width, 1280);
  EXPECT_TRUE(White(p.At(640, 360)));
  EXPECT_GT(GoldOnRing(p, 640, 360), 20) << "the dwell's progress";
  // The faces of the aimed "Free play" and of "Zombies" below it, beside their captions.
  const auto lit = p.At(560, 415), unlit = p.At(560, 520);
  EXPECT_GT(lit[0] + lit[1] + lit[2], 3 * (unlit[0] + unlit[1] + unlit[2]) / 2)
      << lit[0] << "," << lit[1] << "," << lit[2] << " against " << unlit[0] << "," << unlit[1]
      << "," << unlit[2];
}
}  // namespace
