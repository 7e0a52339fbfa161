// Whole game: in head-only free play the avatar stands still while the head turns; looking down
// past its arms the headset still sees the pitch, while the third-person view shows the body;
// the free view starts where the third-person view is.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/png_picture.h"
#include "tests/support/run_binary.h"

namespace {

bool Grass(std::array<int, 3> c) { return c[1] > c[0] + 30 && c[1] > c[2] + 30; }
bool Shirt(std::array<int, 3> c) { return c[0] > 60 && c[0] > 3 * c[1] && c[0] > 3 * c[2]; }

// A 1280 x 720 picture of head-only free play, 1.5 s after a look at (yaw, pitch).
PngPicture HeadOnlyPicture(const std::string& dir, int yaw, int pitch, const std::string& camera) {
  const std::string script = dir + "/s.txt";
  if (FILE* f = std::fopen(script.c_str(), "w")) {
    std::fprintf(f, "0 look %d %d\n", yaw, pitch);
    std::fclose(f);
  }
  const std::string shot = dir + "/" + camera + ".png";
  RunResult r = RunVrfootball(
      "--headless --library-load fail:3 --start-scene freeScene --player "
      "script:" +
      script + " --seconds 2 --seed 1 --prefs " + dir + "/p.json --log " + dir +
      "/l.txt --camera " + camera + " --screenshot " + shot + "@1.5");
  EXPECT_EQ(r.status, 0) << r.output;
  return LoadPng(shot);
}

// The share of grass in the middle of the view, the aiming mark's square left out.
double GrassAtTheCentre(const PngPicture& p) {
  int grass = 0, all = 0;
  for (int y = 330; y < 460; ++y)
    for (int x = 440; x < 840; ++x) {
      if (x >= 600 && x < 680 && y >= 320 && y < 400) continue;
      ++all;
      grass += Grass(p.At(x, y));
    }
  return static_cast<double>(grass) / all;
}

// The avatar's red shirt where the third-person view frames him, in the middle.
int ShirtPixels(const PngPicture& p) {
  int n = 0;
  for (int y = 200; y < 500; ++y)
    for (int x = 480; x < 800; ++x) n += Shirt(p.At(x, y));
  return n;
}

TEST(HeadOnlyViewRun, LookingDownPastTheArmsTheHeadsetSeesThePitchAndOthersSeeTheBody) {
  const std::string d = ScratchDir("headonlyview");
  struct Look {
    int yaw, pitch;
  };
  // Down to the left over the raised left arm, and further round where the head itself was.
  for (Look l : {Look{-30, -10}, Look{-50, -25}}) {
    PngPicture headset = HeadOnlyPicture(d, l.yaw, l.pitch, "headset");
    ASSERT_EQ(headset.width, 1280);
    // (Down to the left the left drop machine stands on the grass, a little of the view.)
    EXPECT_GT(GrassAtTheCentre(headset), 0.95) << l.yaw << " " << l.pitch;

    PngPicture behind = HeadOnlyPicture(d, l.yaw, l.pitch, "third-person");
    ASSERT_EQ(behind.width, 1280);
    EXPECT_GT(ShirtPixels(behind), 2000) << "the avatar's shirt from behind";
    EXPECT_LT(GrassAtTheCentre(behind), 0.97) << "the body in front of the pitch";
  }
}

// Until it is steered the free view stays where the third-person view is, framing the body,
// also once the rig has reached the player's head after the first frames.
TEST(HeadOnlyViewRun, TheFreeViewStartsWhereTheThirdPersonViewIs) {
  const std::string d = ScratchDir("freeview");
  PngPicture behind = HeadOnlyPicture(d, 0, 0, "third-person");
  PngPicture free = HeadOnlyPicture(d, 0, 0, "free");
  ASSERT_EQ(free.width, 1280);
  const int shirt = ShirtPixels(behind);
  EXPECT_GT(shirt, 2000);
  EXPECT_NEAR(ShirtPixels(free), shirt, shirt / 10) << "the free view frames the body too";
  EXPECT_LT(GrassAtTheCentre(free), 0.97) << "the body in front of the pitch";
}

}  // namespace
