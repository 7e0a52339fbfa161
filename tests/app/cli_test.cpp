/*
 * Checks how command-line words become Options, which words are refused, and how the start-up
 * options turn into LaunchSettings. The parsing tests hand ParseCommandLine a word list without a
 * program name and read the fields back; the game is not started and the tests share no state. A
 * refusal is a CliError whose text must contain the offending word. The help text is compared with
 * a list kept by hand below, so an option missing from that list goes unnoticed here.
 */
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
  // A repeated --screenshot adds an entry in command-line order instead of replacing the earlier
  // one: "a.png@3" gives the path "a.png" and 3 seconds.
  EXPECT_EQ(o.screenshots[0].path, "a.png");
  EXPECT_DOUBLE_EQ(o.screenshots[0].atSeconds, 3);
  // A screenshot given without @S is marked by a negative time.
  EXPECT_LT(o.screenshots[1].atSeconds, 0);
  EXPECT_EQ(o.libraryLoad, "fail:3");
  EXPECT_EQ(o.wifi, "VicoVR");
  EXPECT_EQ(o.logPath, "l.txt");
  EXPECT_TRUE(o.vrDisplay);  // the default
  EXPECT_FALSE(ParseCommandLine({"--vr-display", "off"}).vrDisplay);
  // When a switch is repeated the last value wins, so "off" followed by "on" leaves the VR display
  // on.
  EXPECT_TRUE(ParseCommandLine({"--vr-display", "off", "--vr-display", "on"}).vrDisplay);
}

TEST(CommandLine, MirroringAddressesAndPace) {
  Options d = ParseCommandLine({});
  EXPECT_EQ(d.mirrorTo, "127.0.0.1:15000");
  EXPECT_EQ(d.mirrorBind, "0.0.0.0");
  EXPECT_EQ(d.mirrorPort, 15000);
  EXPECT_FALSE(d.realtime);
  // --mirror-port takes a port with or without an address in front. With one, a single word fills
  // both mirrorBind and mirrorPort.
  Options o = ParseCommandLine(
      {"--mirror-to", "255.255.255.255:15000", "--mirror-port", "127.0.0.1:15871", "--realtime"});
  EXPECT_EQ(o.mirrorTo, "255.255.255.255:15000");
  EXPECT_EQ(o.mirrorBind, "127.0.0.1");
  EXPECT_EQ(o.mirrorPort, 15871);
  EXPECT_TRUE(o.realtime);
  // A port alone must leave the bind address at its default.
  EXPECT_EQ(ParseCommandLine({"--mirror-port", "16000"}).mirrorBind, "0.0.0.0");
}

TEST(CommandLine, BadWordsAreNamed) {
  // Every row is a command line that must be refused, with the word its message must contain: the
  // option when its value is missing or empty, otherwise the bad value. Some rows sit just past a
  // limit: 18446744073709551616 is 2^64, one more than a 64-bit seed holds, and 65536 is one past
  // the highest port. "1e400" is too large for a double and must be refused just as "inf" is.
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
      {{"--vr-display", "maybe"}, "maybe"},
      {{"--difficulty", "brutal"}, "brutal"},
      {{"--difficulty"}, "--difficulty"},
      {{"--vr-display"}, "--vr-display"},
      {{"--mirror-to", "127.0.0.1"}, "127.0.0.1"},
      {{"--mirror-port", "70000"}, "70000"},
      {{"--mirror-to", "localhost:15000"}, "localhost:15000"},
      {{"--mirror-to", "10.0.0.300:15000"}, "10.0.0.300:15000"},
      {{"--mirror-port", "127.0.0.1:0"}, "127.0.0.1:0"},
      {{"--mirror-port", "any:15000"}, "any:15000"},
      {{"--screenshot", "a.png@soon"}, "a.png@soon"},
      {{"--screenshot", "a.png@inf"}, "a.png@inf"},
      {{"--seconds", "inf"}, "inf"},
      {{"--seconds", "1e400"}, "1e400"},
      {{"--seconds", "nan"}, "nan"},
      {{"--frame-time", "inf"}, "inf"},
      {{"--frame-time", "1e-9"}, "1e-9"},
      {{"--frame-time", "2"}, "2"},
      {{"--seed", "18446744073709551616"}, "18446744073709551616"},
      {{"--seed", "1.5"}, "1.5"},
      {{"--mirror-to", "viewer.local:15000"}, "viewer.local:15000"},
      {{"--mirror-to", "::1:15000"}, "::1:15000"},
      {{"--mirror-to", "127.0.0.1:0"}, "127.0.0.1:0"},
      {{"--mirror-to", "127.0.0.1:65536"}, "127.0.0.1:65536"},
      {{"--mirror-to", "256.0.0.1:15000"}, "256.0.0.1:15000"},
      {{"--mirror-port", "15000.5"}, "15000.5"},
      {{"--library-load", "fail:99999999999"}, "fail:99999999999"},
      {{"--start-scene", ""}, "--start-scene"},
      {{"--log", ""}, "--log"},
  };
  for (const auto& c : cases) {
    try {
      ParseCommandLine(c.args);
      // Reached only if parsing returned normally. The failure is recorded without leaving the
      // loop, so the remaining rows are still tried.
      ADD_FAILURE() << "accepted " << c.named;
    } catch (const CliError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}
// The accepted side of the limits whose far side is refused in the table above: port 65535 against
// 65536, port 1 against 0. A run of 0 seconds is allowed although a frame time of 0 is not.
TEST(CommandLine, NumbersAtTheEdgesOfTheirRanges) {
  Options o =
      ParseCommandLine({"--frame-time", "0.25", "--seconds", "0", "--seed", "18446744073709551615",
                        "--mirror-to", "192.168.1.20:65535", "--mirror-port", "1"});
  EXPECT_DOUBLE_EQ(o.frameTime, CliLimits::kMaxFrameTime);
  EXPECT_DOUBLE_EQ(o.seconds, 0);
  // The largest seed must arrive exactly. Read through a double, 2^64 - 1 would round up to 2^64,
  // so the seed has to be parsed as an integer.
  EXPECT_EQ(o.seed, UINT64_MAX);
  EXPECT_EQ(o.mirrorTo, "192.168.1.20:65535");
  EXPECT_EQ(o.mirrorPort, 1);
}

TEST(CommandLine, ScreenshotPathsMayHoldAnAt) {
  const struct {
    const char* value;
    const char* path;
    double at;
  } cases[] = {
      {"a.png@3", "a.png", 3},
      {"a.png@2.5", "a.png", 2.5},
      {"shots@2x.png", "shots@2x.png", -1},
      {"run@1/a.png", "run@1/a.png", -1},
      {"run@1/a.png@4", "run@1/a.png", 4},
      {"plain.png", "plain.png", -1},
  };
  for (const auto& c : cases) {
    Options o = ParseCommandLine({"--screenshot", c.value});
    // Stops the test here if there is no entry, since the next lines index the first one.
    ASSERT_EQ(o.screenshots.size(), 1u) << c.value;
    EXPECT_EQ(o.screenshots[0].path, c.path) << c.value;
    EXPECT_DOUBLE_EQ(o.screenshots[0].atSeconds, c.at) << c.value;
  }
}

TEST(CommandLine, TheHelpListsEveryOptionOnce) {
  std::string help = UsageText();
  for (const char* name : {"--headless",
                           "--frame-time S",
                           "--seconds S",
                           "--seed N",
                           "--start-scene NAME",
                           "--player WHO",
                           "--library-load HOW",
                           "--wifi HOW",
                           "--tv",
                           "--role player|viewer",
                           "--mirror-to IP:PORT",
                           "--mirror-port [IP:]PORT",
                           "--realtime",
                           "--prefs PATH",
                           "--log PATH",
                           "--record PATH",
                           "--screenshot PATH[@S]",
                           "--camera VIEW",
                           "--stereo",
                           "--dump-scene PATH",
                           "--help, --version"}) {
    auto at = help.find(std::string("  ") + name);
    // The two leading spaces pick out an option's own indented entry rather than a mention inside
    // another option's description.
    ASSERT_NE(at, std::string::npos) << name;
    // Searching from at + 1 skips the entry just found. The trailing space keeps a longer word
    // that begins with the same letters from counting as a second entry.
    EXPECT_EQ(help.find(std::string("  ") + name + " ", at + 1), std::string::npos) << name;
  }
  // The switch really means head-only play, not merely no VR display.
  auto line = help.find("--debug-no-vr");
  ASSERT_NE(line, std::string::npos);
  // Only the rest of that help line is searched. If it were the last line without a line break,
  // find would give npos and substr would simply run to the end of the text.
  EXPECT_NE(help.substr(line, help.find('\n', line) - line).find("head-only"), std::string::npos);
}

TEST(CommandLine, LaunchSettingsFollowTheStartUpOptions) {
  LaunchSettings s = LaunchSettingsOf(
      ParseCommandLine({"--wifi", "TVico", "--tv", "--debug-no-vr", "--role", "viewer",
                        "--library-load", "fail:3", "--start-scene", "freeScene"}));
  EXPECT_EQ(s.wifi, WifiConnect::TVico);
  EXPECT_TRUE(s.tv);
  EXPECT_TRUE(s.debugNoVr);
  EXPECT_EQ(s.role, "viewer");
  // "fail:3" turns libraryLoads off; without --library-load it stays on, as the check further down
  // shows.
  EXPECT_FALSE(s.libraryLoads);
  EXPECT_EQ(s.startScene, "freeScene");
  EXPECT_TRUE(LaunchSettingsOf(ParseCommandLine({"--wifi", "VicoVR"})).libraryLoads);
  EXPECT_EQ(LaunchSettingsOf(ParseCommandLine({"--wifi", "VicoVR"})).wifi, WifiConnect::VicoVR);
}
}  // namespace
