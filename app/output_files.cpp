/*
 * Checks that a run's output files can be written, and clears old temporaries from beside them.
 * Both jobs take their paths from OutputsOf. The check treats a path as one of the process's own
 * descriptors, an existing file or a new one, and the first problem found becomes a CliError.
 */
#include "app/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/engine/atomic_write.h"
#include "platform/engine/player_prefs.h"
#include "platform/sensor/sim_config_file.h"

namespace fs = std::filesystem;

namespace {
struct Output {
  const char* option;
  std::string path;
};

std::vector<Output> OutputsOf(const Options& o) {
  std::vector<Output> outs;
  if (!o.logPath.empty()) outs.push_back({"--log", o.logPath});
  if (!o.recordPath.empty()) outs.push_back({"--record", o.recordPath});
  if (!o.dumpScene.empty()) outs.push_back({"--dump-scene", o.dumpScene});
  for (const ScreenshotRequest& r : o.screenshots) outs.push_back({"--screenshot", r.path});
  return outs;
}

long NameMax(const std::string& folder) {
  // pathconf gives -1 both on failure and when there is no fixed limit; 255 then serves as the
  // limit.
  const long n = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return n > 0 ? n : 255;
}

// What is wrong with a file that is already there; "" when the run may write it.
std::string ExistingProblem(const std::string& path, const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "it is a folder";
  if (!S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode))
    return "it is neither a file nor a character device";
  if (::access(path.c_str(), W_OK) != 0) return "it cannot be written";
  if (WrittenInPlace(path)) return "";
  // A file is replaced whole by a new one made beside it.
  const fs::path folder = fs::path(FollowSymlinks(path)).parent_path();
  const std::string f = folder.empty() ? "." : folder.string();
  // Putting a new file in the old one's place changes the folder, so write permission on the file
  // alone is not enough.
  if (::access(f.c_str(), W_OK | X_OK) != 0)
    return "the folder " + f + " cannot be written, so the file cannot be replaced";
  return "";
}

// What is wrong with a file the run would make; "" when it may.
std::string NewFileProblem(const std::string& path) {
  const fs::path target(FollowSymlinks(path));
  const fs::path folder = target.parent_path();
  const std::string f = folder.empty() ? "." : folder.string();
  std::error_code ec;
  // With the error code passed in, a failed lookup gives false instead of throwing.
  if (!fs::is_directory(f, ec)) return "the folder " + f + " does not exist";
  if (::access(f.c_str(), W_OK | X_OK) != 0) return "the folder " + f + " cannot be written";
  const std::string name = target.filename().string();
  if (name.empty() || name == "." || name == "..") return "it names no file";
  // The size is in bytes: a Cyrillic letter in UTF-8 counts as two.
  if (static_cast<long>(name.size()) > NameMax(f))
    return "the name is longer than the " + std::to_string(NameMax(f)) +
           " bytes the file system takes";
  return "";
}

std::string Problem(const std::string& path) {
  // A descriptor is judged by the mode it was opened with, not by file permissions.
  if (const int own = OwnDescriptor(path); own >= 0) {
    const int flags = ::fcntl(own, F_GETFL);
    if (flags < 0) return "that descriptor is not open";
    return (flags & O_ACCMODE) == O_RDONLY ? "that descriptor is not open for writing" : "";
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return ExistingProblem(path, st);
  // Saved at once, because the calls in NewFileProblem can overwrite errno. A more specific reason
  // from there is preferred.
  const bool tooLong = errno == ENAMETOOLONG;
  const std::string why = NewFileProblem(path);
  return why.empty() && tooLong ? "the path is longer than the file system takes" : why;
}
}  // namespace

void CheckOutputFiles(const Options& o) {
  for (const Output& out : OutputsOf(o)) {
    const std::string why = Problem(out.path);
    if (!why.empty())
      throw CliError("bad value '" + out.path + "' for " + out.option + " (" + why + ")");
  }
}

std::vector<std::string> RemoveLeftoverTemporaries(const Options& o) {
  const std::string prefs = o.prefsPath.empty() ? PreferencesStore::DefaultPath() : o.prefsPath;
  // OutputsOf does not list these two, so they are added here.
  std::vector<std::string> paths = {prefs, nuitrack::SimConfigFile::BesidePreferences(prefs)};
  for (const Output& out : OutputsOf(o)) paths.push_back(out.path);
  std::vector<std::string> removed;
  for (const std::string& p : paths) {
    // A file written in place gets no temporary beside it, so there is nothing to look for.
    if (WrittenInPlace(p)) continue;
    for (std::string& r : RemoveStaleTemporaries(p)) removed.push_back(std::move(r));
  }
  return removed;
}
