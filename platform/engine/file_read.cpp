/*
 * Loads a file through a single descriptor: open, check kind and size with fstat, then read in 64
 * KiB chunks until end of file. Each failure sets an outcome and a reason phrased to follow the
 * path in a message, and leaves the text empty. Once the open has succeeded, every return closes
 * the descriptor first.
 */
#include "platform/engine/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Whole multiples of 1 MiB are shortened: 67108864 gives "64 MiB", while 1500000 stays "1500000
// bytes".
std::string SizeText(size_t bytes) {
  if (bytes % (size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}
}  // namespace

// stat follows symlinks, so a link is judged by its target. A path that cannot be examined also
// gives "".
std::string NotRegularKind(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "";
  return S_ISREG(st.st_mode) ? "" : KindOf(st.st_mode);
}

FileRead ReadWholeFile(const std::string& path, size_t limit) {
  FileRead r;
  // Non-blocking, so that opening a FIFO does not wait for a writer; the kind is checked on
  // what was opened, not on the name.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // Saved before NotRegularKind, whose stat call may overwrite errno.
    int err = errno;
    std::string kind = NotRegularKind(path);
    if (err == ENOENT || err == ENOTDIR) {
      r.outcome = FileRead::Outcome::Missing;
      r.why = "does not exist";
    } else if (!kind.empty()) {
      r.outcome = FileRead::Outcome::NotRegular;
      r.why = "is " + kind;
    } else {
      r.outcome = FileRead::Outcome::Unreadable;
      r.why = std::strerror(err);
    }
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    r.outcome = FileRead::Outcome::NotRegular;
    r.why = "is " + KindOf(st.st_mode);
    ::close(fd);
    return r;
  }
  // Rejects an oversized file before any memory is reserved for it; a size equal to the limit
  // passes.
  if (static_cast<unsigned long long>(st.st_size) > limit) {
    r.outcome = FileRead::Outcome::TooLarge;
    r.why = "is larger than " + SizeText(limit);
    ::close(fd);
    return r;
  }
  r.text.reserve(static_cast<size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal interrupted the read before any data arrived, so it is simply retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      r.outcome = FileRead::Outcome::Unreadable;
      r.why = std::strerror(errno);
      r.text.clear();
      ::close(fd);
      return r;
    }
    if (n == 0) break;
    if (r.text.size() + static_cast<size_t>(n) > limit) {  // it grew while being read
      r.outcome = FileRead::Outcome::TooLarge;
      r.why = "is larger than " + SizeText(limit);
      r.text.clear();
      ::close(fd);
      return r;
    }
    r.text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  r.outcome = FileRead::Outcome::Read;
  return r;
}
