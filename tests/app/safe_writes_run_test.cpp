// The files a run writes, through the real executable: each is replaced whole or not at all,
// whether the write fails (a file-size limit) or the game is killed in the middle of it, and
// what a killed run leaves behind is cleared by a later start. Outputs are judged by the file
// itself: a device, a FIFO or standard output is written as it is, a name the file system
// cannot take is refused at start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/player/recording.h"
#include "tests/support/run_binary.h"

namespace fs = std::filesystem;

namespace {
extern "C" char** environ;

// The script of the runs: the consent is given (a preferences write), the menu is reached and
// two fingers held on the screen without the VR display (sensor configuration writes), while
// the run records, logs, and ends with a scene dump and a screenshot.
const char* kScript =
    "0.05 press AcceptToggle\n0.1 press AcceptButton\n0.6 press PlayerButton\n3.8 fingers 2 1\n";
const char* kOldPrefs = "{\"acceptedprivacy\": 0}";
const std::vector<std::string> kOutputs = {"p.json", "p.sensor.json", "l.txt",
                                           "r.bin",  "d.json",        "s.png"};

std::vector<std::string> Args(const std::string& d) {
  return {VRF_BINARY,     "--headless",  "--player",     "script:" + d + "/s.txt",
          "--vr-display", "off",         "--seconds",    "4.6",
          "--seed",       "1",           "--prefs",      d + "/p.json",
          "--log",        d + "/l.txt",  "--record",     d + "/r.bin",
          "--dump-scene", d + "/d.json", "--screenshot", d + "/s.png"};
}

std::string Line(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += (s.empty() ? "" : " ") + a;
  return s;
}

// The files a run starts from: the old ones, each different from what the run writes.
std::map<std::string, std::string> PlantOldFiles(const std::string& d, int run) {
  std::ofstream(d + "/s.txt") << kScript;
  std::map<std::string, std::string> old;
  for (const std::string& name : kOutputs) {
    std::string text = "old " + name + " " + std::to_string(run) + "\n";
    if (name == "p.json") text = kOldPrefs;
    if (name == "p.sensor.json") {  // none yet: the run makes it
      fs::remove(d + "/" + name);
      old[name] = "(none)";
      continue;
    }
    std::ofstream(d + "/" + name, std::ios::binary) << text;
    old[name] = text;
  }
  return old;
}

std::string Contents(const std::string& path) {
  return fs::exists(path) ? ReadFile(path) : std::string("(none)");
}

// Our temporaries in a folder: "<name>.tmp" and six letters or digits.
std::vector<std::string> Temporaries(const std::string& d) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(d)) {
    const std::string n = e.path().filename().string();
    const auto at = n.rfind(".tmp");
    if (at != std::string::npos && n.size() == at + 10) found.push_back(e.path().string());
  }
  return found;
}

// A whole sensor configuration as the run writes it while two fingers are held.
bool IsSensorConfig(const std::string& text) {
  const auto at = text.find("\"RoomBaseRotation\": \"");
  return text.rfind("{\n", 0) == 0 && at != std::string::npos && text.size() == 53 &&
         text.substr(text.size() - 3) == "\n}\n";
}

pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  const std::string sink = fs::path(args[3].substr(7)).parent_path().string() + "/out.txt";
  posix_spawn_file_actions_addopen(&quiet, 1, sink.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&quiet, 1, 2);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&quiet);
  return pid;
}

TEST(SafeWritesRun, AGameKilledWhileItWritesLeavesEachFileOldOrNewAndTheNextStartClearsUp) {
  const std::string ref = ScratchDir("kill_reference");
  PlantOldFiles(ref, 0);
  const auto t0 = std::chrono::steady_clock::now();
  RunResult first = RunCommand(Line(Args(ref)) + " 2>&1");
  ASSERT_EQ(first.status, 0) << first.output;
  const double runSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::map<std::string, std::string> fresh;
  for (const std::string& name : kOutputs) fresh[name] = Contents(ref + "/" + name);
  ASSERT_NE(fresh["p.sensor.json"], "(none)");
  ASSERT_NO_THROW(ParseRecording(fresh["r.bin"], "reference"));

  const std::string d = ScratchDir("kill");
  // The log names its files: the new one is the reference's with this folder's name.
  for (auto at = fresh["l.txt"].find(ref); at != std::string::npos; at = fresh["l.txt"].find(ref))
    fresh["l.txt"].replace(at, ref.size(), d);
  std::mt19937 random(31);
  std::uniform_real_distribution<double> moment(0.0, 1.1 * runSeconds);
  std::map<std::string, int> oldSeen, newSeen;
  for (int run = 0; run < 100; ++run) {
    const std::map<std::string, std::string> old = PlantOldFiles(d, run);
    const pid_t pid = Spawn(Args(d));
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // What the kills leave stays young, so no later run of the loop clears it (and logs so):
    // on a slow machine the loop outlasts the minute.
    for (const std::string& t : Temporaries(d))
      fs::last_write_time(t, fs::file_time_type::clock::now());
    for (const std::string& name : kOutputs) {
      const std::string now = Contents(d + "/" + name);
      SCOPED_TRACE(name + " after kill " + std::to_string(run));
      if (now == old.at(name)) {
        ++oldSeen[name];
      } else if (now == fresh[name] || (name == "p.sensor.json" && IsSensorConfig(now))) {
        ++newSeen[name];  // the sensor configuration is written during the run and at its end
      } else {
        ADD_FAILURE() << "neither the old file nor the new one (" << now.size() << " bytes)";
      }
    }
  }
  for (const std::string& name : kOutputs) {
    EXPECT_GT(oldSeen[name], 0) << name << ": no kill came before its write";
    EXPECT_GT(newSeen[name], 0) << name << ": no kill came after its write";
  }

  // What the kills left is cleared by the next start once a minute old; a younger one may be
  // a run still going and stays.
  std::vector<std::string> left = Temporaries(d);
  EXPECT_FALSE(left.empty()) << "no kill came while a file was being written";
  for (const std::string& t : left)
    fs::last_write_time(t, fs::file_time_type::clock::now() - std::chrono::minutes(2));
  const std::string young = d + "/d.json.tmpAbC123";
  std::ofstream(young) << "a run still going";
  PlantOldFiles(d, 100);
  RunResult r = RunCommand(Line(Args(d)) + " 2>&1");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(Temporaries(d), std::vector<std::string>{young});
  const std::string log = ReadFile(d + "/l.txt");
  for (const std::string& t : left)
    EXPECT_NE(log.find("I engine: removed the temporary file " + t + " a run left behind"),
              std::string::npos)
        << t;
  for (const std::string& name : kOutputs) {
    if (name == "l.txt") continue;
    EXPECT_TRUE(Contents(d + "/" + name) == fresh[name]) << name;
  }
}

// A limit on the file size (as a full disk would) fails the writes of the dump, the picture
// and the recording: the run fails naming each path and the reason, the earlier files stay
// whole and no temporary is left.
TEST(SafeWritesRun, AWriteThatFailsKeepsTheOldFileAndSaysWhy) {
  const std::string d = ScratchDir("fsize");
  PlantOldFiles(d, 0);
  ASSERT_EQ(RunCommand(Line(Args(d)) + " 2>&1").status, 0);
  const std::map<std::string, std::string> good = {{"d.json", ReadFile(d + "/d.json")},
                                                   {"s.png", ReadFile(d + "/s.png")},
                                                   {"r.bin", ReadFile(d + "/r.bin")}};
  for (const auto& [name, bytes] : good) ASSERT_GT(bytes.size(), 16u << 10) << name;
  // The log goes to standard error, which the limit leaves room for.
  std::vector<std::string> args = Args(d);
  args.erase(args.begin() + 12, args.begin() + 14);
  for (const char* option : {"--record", "--dump-scene", "--screenshot"}) {
    std::vector<std::string> one(args.begin(), args.begin() + 12);
    for (size_t i = 12; i < args.size(); i += 2)
      if (args[i] == option) one.insert(one.end(), {args[i], args[i + 1]});
    std::ofstream(d + "/p.json") << kOldPrefs;
    RunResult r =
        RunCommand("sh -c \"trap '' XFSZ; exec prlimit --fsize=16384 " + Line(one) + "\" 2>&1");
    SCOPED_TRACE(option);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("File too large"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(one.back()), std::string::npos) << r.output;
  }
  for (const auto& [name, bytes] : good) EXPECT_TRUE(ReadFile(d + "/" + name) == bytes) << name;
  EXPECT_TRUE(Temporaries(d).empty());
}

TEST(SafeWritesRun, OutputsAreJudgedByTheFileItself) {
  const std::string d = ScratchDir("output_kinds");
  ASSERT_EQ(::mkfifo((d + "/fifo").c_str(), 0666), 0);
  const std::string base =
      "--headless --seconds 1 --start-scene freeScene --player bot --prefs " + d + "/p.json ";
  // A FIFO with a reader at the other end takes the log as it comes.
  std::thread reader([&] { std::ofstream(d + "/got.txt") << ReadFile(d + "/fifo"); });
  RunResult r = RunVrfootball(base + "--log " + d + "/fifo");
  reader.join();
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(ReadFile(d + "/got.txt").find("I engine: seed "), std::string::npos);
  EXPECT_TRUE(fs::is_fifo(d + "/fifo"));
  if (::mknod((d + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    r = RunVrfootball(base + "--log " + d + "/null --dump-scene " + d + "/null");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::is_character_file(d + "/null"));
  }
  // Standard output as a user who may not write /dev: the file, not its folder, is judged.
  fs::permissions(d, fs::perms::all);
  const std::string asNobody =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  r = RunCommand(asNobody + VRF_BINARY + " " + base + "--log /dev/stdout 2>/dev/null");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("I engine: seed "), std::string::npos) << r.output;

  const std::string tooLong = d + "/" + std::string(300, 'n') + ".json";
  std::ofstream(d + "/file") << "x";
  fs::create_directories(d + "/folder");
  const struct {
    std::string path, why;
  } refused[] = {
      {tooLong, "the name is longer than the 255 bytes the file system takes"},
      {d + "/folder", "it is a folder"},
      {d + "/file/x.json", "the folder " + d + "/file does not exist"},
  };
  for (const auto& c : refused) {
    r = RunVrfootball(base + "--dump-scene " + c.path);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("bad value '" + c.path + "' for --dump-scene (" + c.why + ")"),
              std::string::npos)
        << r.output;
  }
}
}  // namespace
