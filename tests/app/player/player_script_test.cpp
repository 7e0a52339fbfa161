/*
 * Feeds short scripts to ParseScript as text and checks the resulting actions or, for bad input,
 * the exact error. An action stores its arguments in shared fields (side, a, b, name), whose
 * meaning depends on the verb. A bad script must throw ScriptError with the script's name, the
 * line number and the reason, so the tables pair each bad text with its whole message. Some rules
 * span lines: times must not decrease, and leave and enter must fit whether the player is in view,
 * which he is at the start.
 */
#include "app/player/player_script.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerScript, EveryVerbParsesWithItsArguments) {
  PlayerScript s = ParseScript(
      "# warm-up\n"
      "0 stand\n"
      "1.5 tpose 3   # hold it\n"
      "5 kick right\n"
      "6 kick left -20 0.4\n"
      "7 header\n"
      "8 look 30 -10\n"
      "9 look-at \"Target 1\" 2\n"
      "10 touch left SpawnButton\n"
      "11 step 0.5 -0.25\n"
      "12 leave\n"
      "13 enter\n"
      "14 press Button\n"
      "15 bot arcade\n"
      "16 bot\n"
      "17 quit\n"
      "18 fingers 2 0.5\n",
      "s.txt");
  ASSERT_EQ(s.actions.size(), 16u);
  const ScriptAction& kick = s.actions[3];
  EXPECT_EQ(kick.verb, ScriptVerb::Kick);
  // Side 0 is left and 1 is right. For a kick, a is the yaw and b the strength.
  EXPECT_EQ(kick.side, 0);
  EXPECT_FLOAT_EQ(kick.a, -20);
  EXPECT_FLOAT_EQ(kick.b, 0.4f);
  EXPECT_FLOAT_EQ(s.actions[2].b, 0.7f);  // the default strength
  EXPECT_EQ(s.actions[2].side, 1);
  // The quotes let a name contain a space and are not part of it.
  EXPECT_EQ(s.actions[6].name, "Target 1");
  EXPECT_FLOAT_EQ(s.actions[6].a, 2);
  EXPECT_EQ(s.actions[7].line, 9);
  EXPECT_EQ(s.actions[11].name, "Button");
  EXPECT_EQ(s.actions[12].name, "arcade");
  // A bot without a mode leaves the name empty; the parser does not fill in a mode.
  EXPECT_EQ(s.actions[13].name, "");
  EXPECT_EQ(s.actions[14].verb, ScriptVerb::Quit);
  EXPECT_EQ(s.actions[15].verb, ScriptVerb::Fingers);
  // For fingers, a is the count and b the seconds.
  EXPECT_FLOAT_EQ(s.actions[15].a, 2);
  EXPECT_FLOAT_EQ(s.actions[15].b, 0.5f);
}

TEST(PlayerScript, TheSensorsCableOcclusionAndAVisitor) {
  PlayerScript s =
      ParseScript("1 unplug\n2 plug\n3 occlude 1.5\n4 visitor 0.3 -0.8\n5 visitor off\n", "s.txt");
  ASSERT_EQ(s.actions.size(), 5u);
  EXPECT_EQ(s.actions[0].verb, ScriptVerb::Unplug);
  EXPECT_EQ(s.actions[1].verb, ScriptVerb::Plug);
  EXPECT_EQ(s.actions[2].verb, ScriptVerb::Occlude);
  EXPECT_FLOAT_EQ(s.actions[2].a, 1.5f);
  EXPECT_EQ(s.actions[3].verb, ScriptVerb::Visitor);
  EXPECT_FLOAT_EQ(s.actions[3].a, 0.3f);
  EXPECT_FLOAT_EQ(s.actions[3].b, -0.8f);
  // The name tells the two forms of visitor apart: empty with a pair of offsets, "off" when he is
  // sent out.
  EXPECT_EQ(s.actions[3].name, "");
  EXPECT_EQ(s.actions[4].name, "off");
  const std::pair<const char*, const char*> bad[] = {
      {"1 unplug now", "s.txt:1: too many arguments for 'unplug'"},
      {"1 occlude", "s.txt:1: 'occlude' needs 1 argument"},
      {"1 occlude -2", "s.txt:1: occlude needs a positive number of seconds"},
      {"1 visitor 0.3", "s.txt:1: 'visitor' needs 2 arguments"},
      {"1 visitor on", "s.txt:1: 'visitor' needs 2 arguments"},
      {"1 visitor x 1", "s.txt:1: bad dx 'x'"},
  };
  for (auto [line, message] : bad) {
    try {
      ParseScript(line, "s.txt");
      // Reached only when nothing was thrown. It records the failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << line;
    } catch (const ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

TEST(PlayerScript, EqualTimesKeepTheirLinesAndTimesMustNotGoBack) {
  // Equal times are allowed and the actions stay in the order written; the test reads this from
  // their line numbers.
  PlayerScript s = ParseScript("1 look 0 0\n1 stand\n5 header\n", "s");
  ASSERT_EQ(s.actions.size(), 3u);
  EXPECT_EQ(s.actions[0].line, 1);
  EXPECT_EQ(s.actions[1].line, 2);
  EXPECT_EQ(s.actions[2].line, 3);
  try {
    ParseScript("5 header\n# comment\n1 look 0 0\n", "s");
    ADD_FAILURE() << "accepted a time going back";
  } catch (const ScriptError& e) {
    EXPECT_EQ(std::string(e.what()), "s:3: time 1 comes before the line above it");
  }
}

TEST(PlayerScript, BadLinesAreRefusedNamingTheLine) {
  // Numbers fail in two ways. 1e39 fits a double and is refused by the range check, while 1e400
  // does not fit one and is reported as a bad number, like nan and inf.
  const std::pair<const char*, const char*> cases[] = {
      {"1 jump", "s.txt:2: unknown verb 'jump'"},
      {"x stand", "s.txt:2: bad time 'x'"},
      {"-1 stand", "s.txt:2: time must not be negative"},
      {"3", "s.txt:2: a time needs a verb"},
      {"1 stand now", "s.txt:2: too many arguments for 'stand'"},
      {"1 tpose", "s.txt:2: 'tpose' needs 1 argument"},
      {"1 tpose 0", "s.txt:2: tpose needs a positive number of seconds"},
      {"1 kick", "s.txt:2: 'kick' needs 1 argument"},
      {"1 kick middle", "s.txt:2: 'kick' needs left or right, not 'middle'"},
      {"1 kick left 10 1.5", "s.txt:2: kick strength must be between 0 and 1"},
      {"1 kick left ten", "s.txt:2: bad yaw 'ten'"},
      {"1 look 10", "s.txt:2: 'look' needs 2 arguments"},
      {"1 look-at Ball", "s.txt:2: 'look-at' needs 2 arguments"},
      {"1 look-at Ball nan", "s.txt:2: bad seconds 'nan'"},
      {"1 touch Ball", "s.txt:2: 'touch' needs 2 arguments"},
      {"1 touch up Ball", "s.txt:2: 'touch' needs left or right, not 'up'"},
      {"1 step 1", "s.txt:2: 'step' needs 2 arguments"},
      {"1 press", "s.txt:2: 'press' needs 1 argument"},
      {"1 press \"\"", "s.txt:2: an empty object name"},
      {"1 press \"Button", "s.txt:2: unclosed quote"},
      {"1 fingers 2", "s.txt:2: 'fingers' needs 2 arguments"},
      {"1 fingers 0 1", "s.txt:2: fingers needs a whole count from 1 to 10"},
      {"1 fingers 1.5 1", "s.txt:2: fingers needs a whole count from 1 to 10"},
      {"1 fingers 2 0", "s.txt:2: fingers needs a positive number of seconds"},
      {"1 bot golf", "s.txt:2: bad bot mode 'golf' (arcade, free, tutorial or zombie)"},
      {"1 enter", "s.txt:2: enter while in view"},
      {"1 leave\n2 leave", "s.txt:3: leave while out of view"},
      {"1 step 1e39 0", "s.txt:2: dx '1e39' is out of range (-5 to 5)"},
      {"1 step 0 -6", "s.txt:2: dz '-6' is out of range (-5 to 5)"},
      {"1e39 stand", "s.txt:2: time '1e39' is out of range (-1e+06 to 1e+06)"},
      {"1e400 stand", "s.txt:2: bad time '1e400'"},
      {"1 look 200 0", "s.txt:2: yaw '200' is out of range (-180 to 180)"},
      {"1 look 0 -91", "s.txt:2: pitch '-91' is out of range (-90 to 90)"},
      {"1 kick left 1e39", "s.txt:2: yaw '1e39' is out of range (-180 to 180)"},
      {"1 tpose 1e39", "s.txt:2: seconds '1e39' is out of range (-1e+06 to 1e+06)"},
      {"1 look-at Ball inf", "s.txt:2: bad seconds 'inf'"},
  };
  for (auto [line, message] : cases) {
    try {
      ParseScript(std::string("0 stand\n") + line + "\n9 quit\n", "s.txt");
      ADD_FAILURE() << line;
    } catch (const ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), message) << line;
    }
  }
  // A file that cannot be opened gives the same exception type as a bad line, so a caller can
  // handle both in one place.
  EXPECT_THROW(LoadScript("/nonexistent/script.txt"), ScriptError);
}

}  // namespace
