// Scratch folders for tests, made fresh under the temporary folder ($TMPDIR, else /tmp) and
// removed when the test process that made them ends. Set VRF_KEEP_SCRATCH=1 to keep them for
// a look at a failed run's files.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace scratch {
// The folders made in this process, removed at its exit.
class Made {
 public:
  ~Made() {
    if (Keep()) return;
    std::error_code ec;
    // A forked child that exits runs this too: each process removes only its own folders.
    for (const Entry& e : entries_)
      if (e.maker == ::getpid()) std::filesystem::remove_all(e.dir, ec);
  }
  void Add(const std::filesystem::path& dir) {
    for (const Entry& e : entries_)
      if (e.dir == dir) return;
    entries_.push_back({dir, ::getpid()});
  }
  static bool Keep() {
    const char* v = std::getenv("VRF_KEEP_SCRATCH");
    return v && *v && std::string(v) != "0";
  }

 private:
  struct Entry {
    std::filesystem::path dir;
    pid_t maker;
  };
  std::vector<Entry> entries_;
};

inline Made& Folders() {
  static Made made;
  return made;
}
}  // namespace scratch

// A fresh, empty folder vrf_test_<pid>_<name> under the temporary folder; throws when it
// cannot be made (the test then fails instead of writing somewhere else).
inline std::string ScratchDir(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path d =
      fs::temp_directory_path() / ("vrf_test_" + std::to_string(::getpid()) + "_" + name);
  std::error_code ec;
  fs::remove_all(d, ec);
  if (!fs::create_directories(d, ec))
    throw std::runtime_error("cannot make the scratch folder " + d.string() + ": " + ec.message());
  scratch::Folders().Add(d);
  return d.string();
}
