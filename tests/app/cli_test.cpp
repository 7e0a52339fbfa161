#include "app/cli.h"

#include <gtest/gtest.h>

namespace {
TEST(CommandLine, ParsesTheOptions) {
  Options o = ParseCommandLine({"--headless", "--seconds", "12.5", "--seed", "7", "--player",
                                "bot:free", "--screenshot", "a.png@3", "--screenshot", "b.png",
                                "--library-load", "fail:3", "--wifi", "VicoVR", "--log", "l.txt"});
  EXPECT_TRUE(o.headless);
  EXPECT_DOUBLE_EQ(o.seconds, 12.5);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.player, "bot:free");
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[0].path, "a.png");
  EXPECT_DOUBLE_EQ(o.screenshots[0].atSeconds, 3);
  EXPECT_LT(o.screenshots[1].atSeconds, 0);
  EXPECT_EQ(o.libraryLoad, "fail:3");
  EXPECT_EQ(o.wifi, "VicoVR");
  EXPECT_EQ(o.logPath, "l.txt");
}

TEST(CommandLine, MirroringAddressesAndPace) {
  Options d = ParseCommandLine({});
  EXPECT_EQ(d.mirrorTo, "127.0.0.1:15000");
  EXPECT_EQ(d.mirrorBind, "0.0.0.0");
  EXPECT_EQ(d.mirrorPort, 15000);
  EXPECT_FALSE(d.realtime);
  Options o = ParseCommandLine({"--mirror-to", "255.255.255.255:15000", "--mirror-port",
                                "127.0.0.1:15871", "--realtime"});
  EXPECT_EQ(o.mirrorTo, "255.255.255.255:15000");
  EXPECT_EQ(o.mirrorBind, "127.0.0.1");
  EXPECT_EQ(o.mirrorPort, 15871);
  EXPECT_TRUE(o.realtime);
  EXPECT_EQ(ParseCommandLine({"--mirror-port", "16000"}).mirrorBind, "0.0.0.0");
}

TEST(CommandLine, BadWordsAreNamed) {
  const struct {
    std::vector<std::string> args;
    const char* named;
  } cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--seconds"}, "--seconds"},
      {{"--seconds", "ten"}, "ten"},
      {{"--seconds", "-1"}, "-1"},
      {{"--seed", "-3"}, "-3"},
      {{"--frame-time", "0"}, "0"},
      {{"--player", "robot"}, "robot"},
      {{"--player", "bot:golf"}, "bot:golf"},
      {{"--library-load", "fail:x"}, "fail:x"},
      {{"--wifi", "wired"}, "wired"},
      {{"--role", "judge"}, "judge"},
      {{"--mirror-to", "127.0.0.1"}, "127.0.0.1"},
      {{"--mirror-port", "70000"}, "70000"},
      {{"--mirror-to", "localhost:15000"}, "localhost:15000"},
      {{"--mirror-to", "10.0.0.300:15000"}, "10.0.0.300:15000"},
      {{"--mirror-port", "127.0.0.1:0"}, "127.0.0.1:0"},
      {{"--mirror-port", "any:15000"}, "any:15000"},
      {{"--screenshot", "a.png@soon"}, "a.png@soon"},
  };
  for (const auto& c : cases) {
    try {
      ParseCommandLine(c.args);
      ADD_FAILURE() << "accepted " << c.named;
    } catch (const CliError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}
}  // namespace
