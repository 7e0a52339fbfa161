/*
 * Writes a file in steps whose order matters: resolve symlinks, fill and flush a temporary file,
 * rename it over the target, then flush the folder. A failure once the temporary file exists
 * removes it and is returned as text.
 */
#include "platform/engine/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

std::string FollowSymlinks(const std::string& path) {
  fs::path p(path);
  std::error_code ec;
  // Forty hops end a loop of links. A relative target counts from the link's own folder: /a/link
  // pointing to b.txt gives /a/b.txt.
  for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
    fs::path target = fs::read_symlink(p, ec);
    if (ec) break;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return p.string();
}

namespace {
bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

std::string WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const fs::path target(FollowSymlinks(path));
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // rename() replaces a file in one step only within one file system, so the temporary file sits
  // beside the target.
  std::string tmp = target.string() + ".tmpXXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return std::strerror(errno);
  struct stat old {};
  // mkstemp() creates the file for its owner alone (0600), so a file being replaced hands on its
  // permission bits.
  if (::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  std::string why;
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) why = std::strerror(errno ? errno : EIO);
  if (::close(fd) != 0 && why.empty()) why = std::strerror(errno);
  if (why.empty() && ::rename(tmp.c_str(), target.c_str()) != 0) why = std::strerror(errno);
  if (!why.empty()) {
    ::unlink(tmp.c_str());
    return why;
  }
  SyncFolder(target.parent_path());
  return "";
}
