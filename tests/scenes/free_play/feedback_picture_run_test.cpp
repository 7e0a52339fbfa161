// Whole game: pictures of free play in the phone's viewer (the real executable, headless, the
// bot on real physics). The tally of goals and kicks is drawn in the upper left corner of each
// eye, and "CALIBRATED" a little above the middle while the calibration's success is shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/png_picture.h"
#include "tests/support/run_binary.h"

namespace {

struct Region {
  float x0, y0, x1, y1;  // shares of one eye's picture, from its upper left
};

// Pixels within 20 of `rgb` in `r` of each eye (side by side), the fewer of the two.
int InBothEyes(const PngPicture& p, std::array<int, 3> rgb, Region r) {
  const int eye = p.width / 2;
  int fewest = -1;
  for (int e = 0; e < 2; ++e) {
    int n = 0;
    for (int y = static_cast<int>(r.y0 * p.height); y < static_cast<int>(r.y1 * p.height); ++y)
      for (int x = static_cast<int>(r.x0 * eye); x < static_cast<int>(r.x1 * eye); ++x) {
        const auto c = p.At(e * eye + x, y);
        n += std::abs(c[0] - rgb[0]) < 20 && std::abs(c[1] - rgb[1]) < 20 &&
             std::abs(c[2] - rgb[2]) < 20;
      }
    fewest = fewest < 0 ? n : std::min(fewest, n);
  }
  return fewest;
}

TEST(FeedbackPictures, TheTallySitsInTheCornerAndTheCalibrationsSuccessShowsForAWhile) {
  const std::string d = ScratchDir("feedback_pictures");
  RunResult r = RunVrfootball(
      "--headless --start-scene freeScene --player bot --seconds 17 --seed 7 --stereo --log " + d +
      "/l.txt --prefs " + d + "/p.json --screenshot " + d + "/calibrated.png@3 --screenshot " + d +
      "/later.png@7 --screenshot " + d + "/tally.png@17");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::array<int, 3> tallyInk{255, 230, 89};       // the tally's yellow
  const std::array<int, 3> calibratedInk{89, 255, 115};  // the word's green
  const Region corner{0.f, 0.f, 0.35f, 0.35f};
  const Region rest{0.35f, 0.f, 1.f, 1.f};
  const Region word{0.15f, 0.55f, 0.85f, 0.8f};  // a little under the middle

  const PngPicture tally = LoadPng(d + "/tally.png");
  ASSERT_EQ(tally.width, 1280) << r.output;
  EXPECT_GT(InBothEyes(tally, tallyInk, corner), 100) << "the tally in the corner";
  EXPECT_LT(InBothEyes(tally, tallyInk, rest), 10) << "and nowhere else";
  EXPECT_LT(InBothEyes(tally, calibratedInk, word), 10) << "the success went long ago";

  const PngPicture calibrated = LoadPng(d + "/calibrated.png");
  EXPECT_GT(InBothEyes(calibrated, calibratedInk, word), 300) << "CALIBRATED in view";
  EXPECT_LT(InBothEyes(LoadPng(d + "/later.png"), calibratedInk, word), 10) << "and gone again";
}

}  // namespace
