// The window's sound: the real executable under a virtual X server, which has no sound card.
// The game says once in its log that sounds go to the silent recorder, and the sound library's
// own complaints stay off standard error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/run_binary.h"

namespace {

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(SoundDeviceRun, AMissingDeviceIsSaidOnceInTheLogAndNothingOnStandardError) {
  ASSERT_EQ(std::system("command -v xvfb-run >/dev/null"), 0) << "xvfb-run (package xvfb) missing";
  const std::string d = ScratchDir("sound_device");
  const std::string cmd = "xvfb-run -a -s '-screen 0 1280x720x24' " + std::string(VRF_BINARY) +
                          " --start-scene freeScene --player bot --seconds 1 --seed 1 --prefs " +
                          d + "/p.json --log " + d + "/log.txt >" + d + "/out.txt 2>" + d +
                          "/err.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadFile(d + "/err.txt");
  const std::string log = ReadFile(d + "/log.txt");
  ASSERT_NE(log.find("I engine: window "), std::string::npos) << log;
  const int said = Count(log, "engine: no sound device");
  // A machine with a sound card opens it and says nothing.
  EXPECT_LE(said, 1) << log;
  if (said == 1) {
    EXPECT_NE(log.find("); sounds go to the silent recorder"), std::string::npos) << log;
  }
  const std::string err = ReadFile(d + "/err.txt");
  EXPECT_EQ(err.find("ALSA"), std::string::npos) << err;
  EXPECT_EQ(err.find("snd_"), std::string::npos) << err;
}

}  // namespace
