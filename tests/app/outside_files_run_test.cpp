// The files a run reads and writes from outside (preferences, player scripts, recordings),
// through the real executable: what is not a regular file or is far too large is refused at
// start, nothing of the player's is lost, and a place that cannot be written does not end play.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/run_binary.h"

namespace fs = std::filesystem;

namespace {
// Directory iteration has no fixed order, so the names are sorted: two listings can then be
// compared with ==. Only names are kept, so a change inside a file, or of its type, does not show
// here.
std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(OutsideFilesRun, WhatIsNotARegularFileOrIsTooLargeIsRefusedAtStart) {
  const std::string d = ScratchDir("outside_kinds");
  fs::create_directories(d + "/folder");
  ASSERT_EQ(::mkfifo((d + "/fifo").c_str(), 0600), 0);
  // Device 1,3 is Linux's null device. Creating a node needs privileges, so a failure here only
  // drops this kind from the list instead of failing the test.
  const bool device = ::mknod((d + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  { std::ofstream(d + "/big"); }
  fs::resize_file(d + "/big", (64u << 20) + 1);  // sparse: takes no room
  std::vector<std::string> kinds = {"folder", "fifo", "big"};
  if (device) kinds.push_back("null");
  // Taken once all the fixtures exist, so any difference at the end comes from the runs
  // themselves.
  const std::vector<std::string> before = Listing(d);
  // Each text ends where the path must follow directly: after a space for --prefs, after the colon
  // for the two player sources. Plain concatenation then fits all three.
  for (const char* use : {"--prefs ", "--player script:", "--player replay:"}) {
    for (const std::string& kind : kinds) {
      const std::string path = d + "/" + kind;
      std::string args = std::string("--headless --seconds 2 ") + use + path;
      // The player cases need a preferences path of their own inside the scratch folder. It does
      // not exist beforehand, and the final listing shows whether a refused run created it.
      if (std::string(use) != "--prefs ") args += " --prefs " + d + "/p.json";
      RunResult r = RunVrfootball(args);
      SCOPED_TRACE(args);
      EXPECT_EQ(r.status, 2) << r.output;
      EXPECT_NE(r.output.find(path), std::string::npos) << r.output;
      EXPECT_EQ(r.output.find("set aside"), std::string::npos) << r.output;
    }
  }
  EXPECT_EQ(Listing(d), before);  // nothing renamed, moved or created
  if (device) {
    // The listing compares names only. A regular file put in the node's place under the same name
    // would pass it, so the type is checked as well.
    EXPECT_TRUE(fs::is_character_file(d + "/null"));
  }
  EXPECT_TRUE(fs::is_fifo(d + "/fifo"));
}

TEST(OutsideFilesRun, APlaceThatCannotBeWrittenIsAWarningAndPlayGoesOn) {
  const std::string d = ScratchDir("outside_unwritable");
  // A regular file stands where the path needs a folder, so creating prefs.json under it fails for
  // root too, whom permission bits would not stop.
  std::ofstream(d + "/block") << "a file where the folder should be";
  const std::string prefs = d + "/block/prefs.json";
  RunResult r = RunVrfootball("--headless --player bot --seconds 8 --prefs " + prefs + " --log " +
                              d + "/l.txt");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string log = ReadFile(d + "/l.txt");
  // The text stops at the opening bracket, leaving the system's reason free to vary. The count
  // must be exactly 1: the warning has to appear, and must not repeat during the 8 seconds.
  EXPECT_EQ(Occurrences(log, " W engine: cannot write the preferences to " + prefs + " ("), 1)
      << log;
  EXPECT_EQ(log.find(".tmp"), std::string::npos) << log;
  EXPECT_NE(log.find("engine: scene loaded changeModeScene"), std::string::npos) << log;
}

TEST(OutsideFilesRun, APreferencesFileThatCannotBeReadIsKeptAsItIs) {
  const std::string d = ScratchDir("outside_unreadable");
  const std::string prefs = d + "/prefs.json";
  const std::string text = R"({"acceptedprivacy": 0, "theirs": "keep"})";
  std::ofstream(prefs) << text;
  // The file still exists but cannot be opened for reading, which is a different case from a
  // missing file or one with bad contents.
  fs::permissions(prefs, fs::perms::none);
  // Root reads anything: the run goes without the capabilities that let it.
  const std::string prefix =
      ::geteuid() == 0 ? "--bounding-set=-dac_override,-dac_read_search " : "";
  // An ordinary user starts the program directly. For root, setpriv takes both capabilities out of
  // the bounding set, so the program it executes cannot gain them and the permission bits count.
  std::string cmd = (prefix.empty() ? "" : "setpriv " + prefix) + std::string(VRF_BINARY) +
                    " --headless --player bot --seconds 8 --prefs " + prefs + " --log " + d +
                    "/l.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // The test reads the file next and may itself be an ordinary user, so access has to come back
  // first.
  fs::permissions(prefs, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadFile(prefs), text);
  // The exact list also rules out a renamed copy or a temporary file left beside the original.
  EXPECT_EQ(Listing(d), (std::vector<std::string>{"l.txt", "prefs.json"}));
  const std::string log = ReadFile(d + "/l.txt");
  EXPECT_NE(log.find("W engine: preferences file " + prefs + " cannot be read ("),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("engine: scene loaded changeModeScene"), std::string::npos) << log;
}
TEST(OutsideFilesRun, OutputThatCannotBeWrittenFailsTheRun) {
  const std::string d = ScratchDir("outside_full");
  // Device 1,7 is Linux's full device: it opens normally, but writes to it fail with "No space
  // left on device".
  if (::mknod((d + "/full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "no device nodes here (not root)";
  const std::string full = d + "/full";
  const struct {
    const char* option;
    std::string message;
  } cases[] = {
      {"--log", "cannot write the log to " + full + ": No space left on device"},
      {"--dump-scene", "cannot write the scene dump to " + full},
  };
  for (const auto& c : cases) {
    RunResult r = RunVrfootball(std::string("--headless --seconds 1 --prefs ") + d + "/p.json " +
                                c.option + " " + full);
    // Status 1 here, where the refusals at start give 2: the path can be opened, so the failure
    // shows only when output is written.
    EXPECT_EQ(r.status, 1) << c.option << ": " << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.option << ": " << r.output;
  }
  EXPECT_TRUE(fs::is_character_file(full));
}

TEST(OutsideFilesRun, OutputFoldersAreCheckedBeforeTheRun) {
  const std::string d = ScratchDir("outside_folders");
  std::ofstream(d + "/file") << "not a folder";
  for (const char* option : {"--dump-scene", "--screenshot", "--log", "--record"}) {
    // Two parents that cannot hold a file: one does not exist, the other is a regular file.
    for (const std::string& path : {d + "/missing/out", d + "/file/out"}) {
      RunResult r = RunVrfootball(std::string("--headless --seconds 1 --prefs ") + d +
                                  "/p.json --log " + d + "/l.txt " + option + " " + path);
      EXPECT_EQ(r.status, 2) << option << " " << path << ": " << r.output;
      EXPECT_NE(r.output.find(path), std::string::npos) << r.output;
      // This log path is a good one, so its absence shows that the bad path was found before the
      // log was opened.
      EXPECT_FALSE(fs::exists(d + "/l.txt")) << "the run started";
    }
  }
}
}  // namespace
