/*
 * Exercises the preferences store through its visible effects: what the getters return, what
 * stands on disk and which warnings the log caught. A test points the store at a path with Open,
 * changes values through PlayerPrefs and parses the file on its own, so a value that only reached
 * memory is noticed. Several tests damage the file, its link or its folder beforehand and expect
 * defaults and a warning, while paths that are not regular files must make Open throw. The store
 * is reached through static calls, so the fixture puts it back to memory after each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/engine/debug_log.h"
#include "platform/engine/player_prefs.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {
class Prefs : public testing::Test {
 protected:
  ScopedLogCapture logCapture_;  // first: it outlives the fixture's other members
  void SetUp() override {
    dir = ScratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder "sub" is not created here: the first test relies on the store making it for its
    // first write.
    path = (dir / "sub" / "prefs.json").string();
  }
  // The store outlives the fixture, so without this it would still point at this test's file when
  // the next test begins.
  void TearDown() override { PreferencesStore::UseMemory(); }
  // Reads the file past the store. The parser throws on a missing, empty or broken file, so such a
  // state fails the test instead of passing as empty data.
  nlohmann::json OnDisk() {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
  }
  fs::path dir;
  std::string path;
};

TEST_F(Prefs, ValuesArePersistedAtOnceAndReadBack) {
  PreferencesStore::Open(path);
  EXPECT_EQ(PlayerPrefs::GetInt("acceptedprivacy", -1), -1);
  PlayerPrefs::SetInt("acceptedprivacy", 1);
  PlayerPrefs::SetFloat("volume", 0.25f);
  PlayerPrefs::SetString("name", "zed");
  nlohmann::json j = OnDisk();
  EXPECT_EQ(j["acceptedprivacy"], 1);
  EXPECT_EQ(j["name"], "zed");
  EXPECT_FALSE(fs::exists(path + ".tmp"));  // written through a temporary, then renamed
  EXPECT_EQ(
      std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator{}),
      1);  // no temporary left beside it
  // Opening the same path again plays the part of a restart: the values below have to come from
  // the file.
  PreferencesStore::Open(path);
  EXPECT_EQ(PlayerPrefs::GetInt("acceptedprivacy"), 1);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "zed");
  EXPECT_EQ(PlayerPrefs::GetString("acceptedprivacy", "dflt"), "dflt");  // wrong type
  PlayerPrefs::DeleteKey("name");
  EXPECT_FALSE(PlayerPrefs::HasKey("name"));
  EXPECT_FALSE(OnDisk().contains("name"));
}

TEST_F(Prefs, UnreadableFileIsSetAsideAndDefaultsApply) {
  // Three kinds of unusable content: text that is not JSON, JSON whose root is not an object, and
  // an object holding a value that is not a plain one.
  const char* bad[] = {"{not json", "[1, 2]", "{\"a\": [1]}"};
  for (const char* text : bad) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
    PreferencesStore::Open(path);
    EXPECT_EQ(PlayerPrefs::GetInt("acceptedprivacy", 0), 0) << text;
    EXPECT_TRUE(fs::exists(path + ".unreadable")) << text;
    EXPECT_FALSE(fs::exists(path)) << text;
    // Clears the name for the next round. With the old copy still there, the next one would get a
    // numbered name and the check for ".unreadable" would pass on the leftover.
    fs::remove(path + ".unreadable");
  }
  EXPECT_EQ(GameLog::Get().CountCaptured("engine: preferences file", true), 3);
  PlayerPrefs::SetInt("Tutorial", 1);  // a fresh file is written
  EXPECT_EQ(OnDisk()["Tutorial"], 1);
}
TEST_F(Prefs, ASecondSetAsideKeepsTheFirst) {
  fs::create_directories(fs::path(path).parent_path());
  for (const char* text : {"{first", "{second", "{third"}) {
    std::ofstream(path) << text;
    PreferencesStore::Open(path);
  }
  auto content = [](const std::string& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(content(path + ".unreadable"), "{first");
  EXPECT_EQ(content(path + ".unreadable.2"), "{second");
  EXPECT_EQ(content(path + ".unreadable.3"), "{third");
  EXPECT_EQ(
      GameLog::Get().CountCaptured("engine: preferences file " + path + " is unreadable (", true),
      3);
}

TEST_F(Prefs, ASymlinkIsWrittenThroughToItsFile) {
  fs::create_directories(dir / "real");
  fs::create_directories(fs::path(path).parent_path());
  const fs::path real = dir / "real" / "prefs.json";
  std::ofstream(real) << R"({"acceptedprivacy": 1, "keep": "me"})";
  // A relative target counts from the folder that holds the link, so from dir/sub it leads to
  // dir/real/prefs.json, whatever the working directory is.
  fs::create_symlink("../real/prefs.json", path);
  PreferencesStore::Open(path);
  EXPECT_EQ(PlayerPrefs::GetInt("acceptedprivacy"), 1);
  PlayerPrefs::SetInt("Tutorial", 2);
  // Renaming a temporary over the path itself would replace the link with a regular file, so the
  // store has to follow the link before it writes.
  EXPECT_TRUE(fs::is_symlink(path));
  std::ifstream in(real);
  nlohmann::json j = nlohmann::json::parse(in);
  EXPECT_EQ(j["Tutorial"], 2);
  // No call here touches "keep", so its survival shows that a write carries over the keys that
  // were loaded.
  EXPECT_EQ(j["keep"], "me");
  // A file that is not ours behind the link: the file is set aside, the link stays a link.
  std::ofstream(real, std::ios::trunc) << "{broken";
  PreferencesStore::Open(path);
  EXPECT_TRUE(fs::exists(real.string() + ".unreadable"));
  PlayerPrefs::SetInt("Tutorial", 3);
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(OnDisk()["Tutorial"], 3);
}

TEST_F(Prefs, AFailedWriteWarnsOnceAndTheNextWriteStoresEverything) {
  fs::create_directories(dir);
  // A plain file named "sub" makes it impossible to create prefs.json below it. Unlike permission
  // bits, this also stops a test run as root.
  std::ofstream(dir / "sub") << "a file where the folder should be";
  PreferencesStore::Open(path);
  PlayerPrefs::SetInt("acceptedprivacy", 1);
  PlayerPrefs::SetString("name", "zed");
  EXPECT_EQ(PlayerPrefs::GetInt("acceptedprivacy"), 1);  // kept in memory
  // Two writes have failed by now, yet one warning is expected.
  EXPECT_EQ(
      GameLog::Get().CountCaptured("engine: cannot write the preferences to " + path + " (", true),
      1);
  // With the obstacle gone, the next Set must write the whole store, including the two keys whose
  // own writes failed.
  fs::remove(dir / "sub");
  PlayerPrefs::SetInt("Tutorial", 1);
  nlohmann::json j = OnDisk();
  EXPECT_EQ(j["acceptedprivacy"], 1);
  EXPECT_EQ(j["name"], "zed");
  EXPECT_EQ(j["Tutorial"], 1);
}

TEST_F(Prefs, PathsThatAreNotRegularFilesAreRefusedUntouched) {
  fs::create_directories(dir / "folder");
  // Opening a fifo for plain reading blocks until a writer appears, so the store must check the
  // kind of path before it reads, or this test would hang.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_symlink(dir / "folder", dir / "link");
  for (const char* name : {"folder", "fifo", "link"}) {
    const std::string p = (dir / name).string();
    try {
      PreferencesStore::Open(p);
      ADD_FAILURE() << "accepted " << name;
    } catch (const PreferencesRefused& e) {
      EXPECT_NE(std::string(e.what()).find(p), std::string::npos) << e.what();
    }
  }
  // Just the three entries made above remain: no temporary and no copy set aside.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 3);
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
}

TEST_F(Prefs, NumbersOutOfRangeAreUnreadableForTheirKeyOnly) {
  // The same number can be fine for one getter and not for the other. 4294967297 is 2^32 + 1 and
  // would wrap to 1 as a 32-bit int, so GetInt must give the default, while 1e300 fits a double
  // but neither an int nor a float. 15.0 is whole and reads as an int; 1.9 is not cut down to 1.
  const struct {
    const char* json;
    int asInt;      // GetInt with default -7
    float asFloat;  // GetFloat with default -7
  } cases[] = {
      {"4294967297", -7, 4294967297.f},
      {"-2147483649", -7, -2147483649.f},
      {"1.9", -7, 1.9f},
      {"1e300", -7, -7.f},
      {"-1e300", -7, -7.f},
      {"2147483647", 2147483647, 2147483647.f},
      {"-2147483648", -2147483647 - 1, -2147483648.f},
      {"15.0", 15, 15.f},
      {"3", 3, 3.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // Restarts the capture so that the warnings of earlier cases do not enter this one's count.
    GameLog::Get().StopCapture();
    GameLog::Get().StartCapture();
    std::string why;
    ASSERT_TRUE(PreferencesStore::Load(std::string("{\"n\": ") + c.json + ", \"ok\": 2}", &why));
    EXPECT_EQ(PlayerPrefs::GetInt("n", -7), c.asInt);
    EXPECT_EQ(PlayerPrefs::GetInt("n", -7), c.asInt);  // the warning comes once
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("n", -7.f), c.asFloat);
    EXPECT_EQ(PlayerPrefs::GetInt("ok", 0), 2);                 // the other keys stay readable
    // The default -7 doubles as the mark for "unreadable", so no case may use -7 as a real value.
    // 1e300 fails for both getters and still warns once; 1.9 fails only as an int and also warns
    // once; 3 gives no warning.
    int warnings = c.asInt == -7 || c.asFloat == -7.f ? 1 : 0;  // once per key
    EXPECT_EQ(GameLog::Get().CountCaptured("engine: preferences key n is not", true), warnings);
  }
}
}  // namespace
