// The simulated runtime's configuration values across runs: kept in their own file beside the
// preferences, written atomically on a change, and never lost to a bad file or a failed write.
#include "platform/sensor/sim_config_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/engine/debug_log.h"
#include "platform/sensor/sim_runtime.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_dir.h"

namespace nuitrack {
namespace {

namespace fs = std::filesystem;

class ConfigFile : public testing::Test {
 protected:
  void SetUp() override {
    dir = ScratchDir("sim_config");
    path = (dir / "prefs.sensor.json").string();
  }
  static std::string Slurp(const std::string& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Put(const std::string& p, const std::string& text) { std::ofstream(p) << text; }
  int Warnings() const {
    return GameLog::Get().CountCaptured("engine: sensor configuration: ", true);
  }

  ScopedLogCapture log;
  fs::path dir;
  std::string path;
};

TEST_F(ConfigFile, SitsBesideThePreferences) {
  const std::pair<const char*, const char*> cases[] = {
      {"/home/p/.config/vrfootball/prefs.json", "/home/p/.config/vrfootball/prefs.sensor.json"},
      {"/tmp/x/p.json", "/tmp/x/p.sensor.json"},
      {"settings", "settings.sensor.json"},
      {"/tmp/a.b.json", "/tmp/a.b.sensor.json"},
  };
  for (auto [prefs, beside] : cases) EXPECT_EQ(SimConfigFile::BesidePreferences(prefs), beside);
}

TEST_F(ConfigFile, ValuesSurviveANewRuntimeAndOnlyChangesAreWritten) {
  {
    SimulatedRuntime run;
    run.SetConfigValue("Settings.IPAddress", "127.0.0.1");  // before: taken over by the file's
    run.KeepConfigIn(SimConfigFile(path));
    run.SetConfigValue("RoomBaseRotation", "AAAAAAAAAAAAAAAAAACAPw==");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
  }
  SimulatedRuntime next;
  next.KeepConfigIn(SimConfigFile(path));
  EXPECT_EQ(next.GetConfigValue("RoomBaseRotation"), "AAAAAAAAAAAAAAAAAACAPw==");
  EXPECT_EQ(next.GetConfigValue("Settings.IPAddress"), "127.0.0.1");
  // The same value again writes nothing; a new one replaces the file.
  fs::remove(path);
  next.SetConfigValue("RoomBaseRotation", "AAAAAAAAAAAAAAAAAACAPw==");
  EXPECT_FALSE(fs::exists(path));
  next.SetConfigValue("RoomBaseRotation", "AAAAAO6DhD4AAAAA6kZ3Pw==");
  EXPECT_NE(Slurp(path).find("AAAAAO6DhD4AAAAA6kZ3Pw=="), std::string::npos);
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(ConfigFile, AnUnreadableFileIsSetAsideAndTheNextWriteStartsAfresh) {
  const char* bad[] = {"{not json", "[1, 2]", ""};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    fs::remove(path + ".unreadable");
    Put(path, text);
    SimulatedRuntime run;
    run.KeepConfigIn(SimConfigFile(path));
    EXPECT_EQ(run.GetConfigValue("RoomBaseRotation"), "");
    EXPECT_EQ(Slurp(path + ".unreadable"), text);  // kept, not lost
    EXPECT_FALSE(fs::exists(path));
    run.SetConfigValue("RoomBaseRotation", "x");
    EXPECT_NE(Slurp(path).find("\"x\""), std::string::npos);
  }
  EXPECT_EQ(Warnings(), 3);
  // A second bad file does not replace the first one set aside.
  Put(path, "{second");
  SimulatedRuntime again;
  again.KeepConfigIn(SimConfigFile(path));
  EXPECT_EQ(Slurp(path + ".unreadable"), "");
  EXPECT_EQ(Slurp(path + ".unreadable.1"), "{second");
}

TEST_F(ConfigFile, APathThatIsNoRegularFileOrCannotBeWrittenKeepsTheValuesForTheRun) {
  const std::string fifo = (dir / "fifo.json").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = (dir / "folder.json").string();
  fs::create_directories(folder);
  const std::string link = (dir / "link.json").string();
  Put(path, "{}");
  fs::create_symlink(path, link);
  Put((dir / "file").string(), "");
  const std::string underFile = (dir / "file" / "c.json").string();  // its folder is a file
  for (const std::string& p : {fifo, folder, link, underFile}) {
    SCOPED_TRACE(p);
    const int before = Warnings();
    SimulatedRuntime run;
    run.KeepConfigIn(SimConfigFile(p));  // a FIFO is never opened: this would block
    run.SetConfigValue("RoomBaseRotation", "y");
    EXPECT_EQ(run.GetConfigValue("RoomBaseRotation"), "y");
    EXPECT_EQ(Warnings(), before + 1);
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(Slurp(path), "{}");  // the symlink's target is untouched
}

TEST_F(ConfigFile, AValueThatIsNotTextIsLeftOutWithAWarningNamingItsKey) {
  Put(path, R"({"RoomBaseRotation": 3, "Settings.IPAddress": "127.0.0.1", "Deep": {"a": [1]}})");
  SimulatedRuntime run;
  run.KeepConfigIn(SimConfigFile(path));
  EXPECT_EQ(run.GetConfigValue("Settings.IPAddress"), "127.0.0.1");
  EXPECT_EQ(run.GetConfigValue("RoomBaseRotation"), "");
  EXPECT_EQ(GameLog::Get().CountCaptured("engine: sensor configuration: " + path +
                                         ": the value of RoomBaseRotation is set aside (it is "
                                         "number, not text)"),
            1);
  EXPECT_EQ(GameLog::Get().CountCaptured(
                "engine: sensor configuration: " + path + ": the value of Deep is set aside", true),
            1);
  EXPECT_FALSE(fs::exists(path + ".unreadable"));
}

TEST_F(ConfigFile, AFileOverTheLimitIsSetAsideUnread) {
  { std::ofstream(path) << "{"; }
  fs::resize_file(path, (size_t{1} << 30));  // sparse: 1 GiB that takes no room
  SimulatedRuntime run;
  run.KeepConfigIn(SimConfigFile(path));
  EXPECT_EQ(run.config().size(), 0u);
  EXPECT_EQ(fs::file_size(path + ".unreadable"), size_t{1} << 30);
  EXPECT_EQ(GameLog::Get().CountCaptured(
                "engine: sensor configuration: " + path +
                " is unreadable (it is larger than 64 MiB); set aside as " + path + ".unreadable"),
            1);
}

// A symlink where the old writer put its temporary: the link's target is never written, and
// the temporary made beside the file is gone once it is in place.
TEST_F(ConfigFile, ALinkPlacedBesideTheFileIsNeverWrittenThrough) {
  const std::string victim = (dir / "victim").string();
  Put(victim, "precious");
  fs::create_symlink(victim, path + ".tmp");
  SimulatedRuntime run;
  run.KeepConfigIn(SimConfigFile(path));
  run.SetConfigValue("RoomBaseRotation", "z");
  EXPECT_EQ(Slurp(victim), "precious");
  EXPECT_NE(Slurp(path).find("\"z\""), std::string::npos);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"prefs.sensor.json", "prefs.sensor.json.tmp", "victim"}));
}

// A two-finger touch held for 5 s changes the value every frame: the file is written at once,
// then at most once a second, and the last value when the runtime goes.
TEST_F(ConfigFile, AValueChangingEveryFrameIsWrittenAtMostOnceASecond) {
  double now = 0;
  int lastWritten = -1;
  {
    SimulatedRuntime run;
    run.SetClock([&] { return now; });
    run.KeepConfigIn(SimConfigFile(path));
    for (int frame = 0; frame < 300; ++frame, now += 1.0 / 60) {
      run.SetConfigValue("RoomBaseRotation", "v" + std::to_string(frame));
      EXPECT_LE(run.configFile().writes(), 1 + static_cast<int>(now)) << frame;
    }
    EXPECT_GE(run.configFile().writes(), 5);
    EXPECT_TRUE(run.configFile().pending());
    lastWritten = run.configFile().writes();
  }
  EXPECT_GT(lastWritten, 0);
  EXPECT_NE(Slurp(path).find("\"v299\""), std::string::npos);
}

}  // namespace
}  // namespace nuitrack
