/*
 * Replaces a file by writing a temporary beside it and renaming that over the target, so the old
 * contents stay in place until the new ones are complete. Open picks the way, Write may follow
 * repeatedly, and Commit or Discard ends it; paths that lead to open descriptors, devices or pipes
 * are written directly instead. Functions returning a reason give an empty string for success.
 */
#include "platform/engine/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
constexpr size_t kSuffixBytes = 10;  // ".tmp" and six letters or digits

bool UnderProc(const fs::path& p) {
  const std::string s = p.lexically_normal().string();
  return s.rfind("/proc/", 0) == 0 || s.rfind("/dev/fd/", 0) == 0;
}

// The symlinks of `path` followed one by one; `throughProc` tells whether one of them is a
// path under /proc or /dev/fd, whose links name open files rather than paths.
fs::path Follow(const fs::path& path, bool* throughProc) {
  fs::path p = path;
  std::error_code ec;
  bool proc = UnderProc(p);
  // The limit of 40 hops ends a cycle of links; the path reached by then is returned, even if it
  // is still a link.
  for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
    fs::path target = fs::read_symlink(p, ec);
    if (ec) break;
    // A relative link counts from the folder that holds it: /a/b pointing to c gives /a/c.
    p = target.is_absolute() ? target : p.parent_path() / target;
    proc = proc || UnderProc(p);
  }
  if (throughProc) *throughProc = proc;
  return p;
}

size_t NameMax(const fs::path& folder) {
  long n = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  // pathconf gives -1 when it fails or there is no limit. Requiring more than the suffix length
  // also keeps the subtraction in TemporaryStem from wrapping round.
  return n > static_cast<long>(kSuffixBytes) ? static_cast<size_t>(n) : 255;
}

// The part of a file's name its temporaries begin with: the whole name when it leaves room
// for the suffix.
std::string TemporaryStem(const fs::path& target) {
  const std::string name = target.filename().string();
  // With a limit of 255 bytes, 245 remain for the name, so a longer one is cut and the temporary
  // still fits.
  const size_t room = NameMax(target.parent_path()) - kSuffixBytes;
  return name.substr(0, std::min(name.size(), room)) + ".tmp";
}

bool IsSuffixChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string RandomLetters() {
  static std::atomic<uint64_t> counter{0};
  // The process id separates processes and the counter separates calls within one clock tick. A
  // clash is still possible, and Open then tries another name.
  uint64_t x = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (static_cast<uint64_t>(::getpid()) << 32) ^
               (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  x ^= x >> 31, x *= 0xBF58476D1CE4E5B9ull, x ^= x >> 27, x *= 0x94D049BB133111EBull, x ^= x >> 31;
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string s(6, 'a');
  for (char& c : s) c = kLetters[(x >>= 6) % 62];
  return s;
}

std::string Reason(int err) { return std::strerror(err ? err : EIO); }

// Flushes the folder entry, so that a finished rename survives a power loss. It is best effort:
// errors are ignored, since the new file is already in place.
void SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

std::string FollowSymlinks(const std::string& path) { return Follow(path, nullptr).string(); }

int OwnDescriptor(const std::string& path) {
  const std::string p = fs::path(path).lexically_normal().string();
  if (p == "/dev/stdout") return 1;
  if (p == "/dev/stderr") return 2;
  for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    const std::string pre(prefix);
    // At most six digits are accepted, so stoi cannot overflow; /proc/self/fd/12 gives 12.
    if (p.rfind(pre, 0) != 0 || p.size() == pre.size() || p.size() > pre.size() + 6) continue;
    if (p.find_first_not_of("0123456789", pre.size()) != std::string::npos) continue;
    return std::stoi(p.substr(pre.size()));
  }
  return -1;
}

bool WrittenInPlace(const std::string& path) {
  if (OwnDescriptor(path) >= 0) return true;
  bool throughProc = false;
  Follow(path, &throughProc);
  struct stat st {};
  // stat follows links, so a path that leads to nothing yet returns false and the file is created
  // by way of a temporary.
  if (::stat(path.c_str(), &st) != 0) return false;
  return throughProc || !S_ISREG(st.st_mode);
}

std::string FileReplacement::Open(const std::string& path) {
  Discard();
  if (const int own = OwnDescriptor(path); own >= 0) {
    // Works on a duplicate, so that closing it in Commit or Discard leaves the process's own
    // descriptor open.
    fd_ = ::fcntl(own, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) return Reason(errno);
    inPlace_ = true;
    return "";
  }
  if (WrittenInPlace(path)) {
    // There is no O_CREAT or O_TRUNC here: the path must exist, and bytes go after whatever it
    // already holds.
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return Reason(errno);
    inPlace_ = true;
    return "";
  }
  const fs::path target(FollowSymlinks(path));
  struct stat old {};
  const bool hadOld = ::stat(target.c_str(), &old) == 0;
  // The temporary sits in the target's own folder because rename cannot move a file across file
  // systems.
  const std::string stem = (target.parent_path() / TemporaryStem(target)).string();
  for (int tries = 0; tries < 100; ++tries) {
    std::string tmp = stem + RandomLetters();
    // O_EXCL makes creation fail if the name is taken, so an existing file is never opened by
    // mistake.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return Reason(errno);
    // The replacement keeps the old file's permission bits, which the umask would otherwise trim.
    // A new file gets 0666 less the umask.
    if (hadOld) ::fchmod(fd, old.st_mode & 07777);
    fd_ = fd;
    inPlace_ = false;
    tmp_ = std::move(tmp);
    target_ = target.string();
    return "";
  }
  return "no free temporary name beside it";
}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
  if (this == &other) return *this;
  Discard();
  // With its descriptor at -1 and tmp_ cleared, the moved-from object can no longer close the file
  // or delete the temporary.
  fd_ = std::exchange(other.fd_, -1);
  inPlace_ = other.inPlace_;
  tmp_ = std::move(other.tmp_);
  target_ = std::move(other.target_);
  other.tmp_.clear();
  return *this;
}

std::string FileReplacement::Write(const void* data, size_t size) {
  if (fd_ < 0) return "not open";
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    // write may take only part of the data, so the loop goes on from where it stopped. A signal
    // just repeats the call, and a count of zero is reported as a full disk.
    ssize_t n = ::write(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Reason(n < 0 ? errno : ENOSPC);
    p += n;
    size -= static_cast<size_t>(n);
  }
  return "";
}

std::string FileReplacement::Commit() {
  if (fd_ < 0) return "not open";
  std::string why;
  // A device or a pipe may not take fsync; what it was given is all there is to do.
  if (::fsync(fd_) != 0 && !(inPlace_ && (errno == EINVAL || errno == EROFS))) why = Reason(errno);
  // Closes even after a failed fsync, but the first error is the one reported. The rename comes
  // only after both succeed, so a failure up to here leaves the target untouched.
  if (::close(fd_) != 0 && why.empty()) why = Reason(errno);
  fd_ = -1;
  if (inPlace_) return why;
  if (why.empty() && ::rename(tmp_.c_str(), target_.c_str()) != 0) why = Reason(errno);
  if (!why.empty()) {
    ::unlink(tmp_.c_str());
    return why;
  }
  SyncFolder(fs::path(target_).parent_path());
  tmp_.clear();
  return "";
}

void FileReplacement::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // Only a temporary is deleted; bytes already written in place cannot be taken back.
  if (!inPlace_ && !tmp_.empty()) ::unlink(tmp_.c_str());
  tmp_.clear();
}

std::string WriteFileAtomically(const std::string& path, const std::string& bytes,
                                bool makeFolders) {
  if (makeFolders) {
    const fs::path folder = fs::path(FollowSymlinks(path)).parent_path();
    std::error_code ec;
    // An error here is not reported by itself; a folder that is still missing makes Open fail with
    // the reason.
    if (!folder.empty()) fs::create_directories(folder, ec);
  }
  FileReplacement file;
  std::string why = file.Open(path);
  if (why.empty()) why = file.Write(bytes.data(), bytes.size());
  if (why.empty()) why = file.Commit();
  return why;
}

std::vector<std::string> RemoveStaleTemporaries(const std::string& path, double minAgeSeconds) {
  std::vector<std::string> removed;
  const fs::path target(FollowSymlinks(path));
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const std::string stem = TemporaryStem(target);
  const auto now = fs::file_time_type::clock::now();
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Matches only this target's temporaries: for save.dat, the name save.dat.tmp plus exactly six
    // letters or digits.
    if (name.size() != stem.size() + 6 || name.compare(0, stem.size(), stem) != 0) continue;
    bool ours = true;
    for (size_t i = stem.size(); i < name.size(); ++i) ours = ours && IsSuffixChar(name[i]);
    std::error_code e2;
    if (!ours || !it->is_regular_file(e2) || it->is_symlink(e2)) continue;
    const auto age = std::chrono::duration<double>(now - it->last_write_time(e2)).count();
    // The minimum age spares a temporary that another writer may still be filling. A file whose
    // time cannot be read is left alone too.
    if (e2 || age < minAgeSeconds) continue;
    if (fs::remove(it->path(), e2)) removed.push_back(it->path().string());
  }
  return removed;
}
