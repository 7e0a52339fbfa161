/*
 * Keeps one process-wide log whose state sits behind a single lock, and formats values for its
 * messages. The Debug calls all end in Write, which counts the entry, keeps a copy while
 * capturing, then prints and flushes it unless muted. Output goes to stderr until OpenFile swaps
 * in a stream over a FileReplacement. Only CloseFile commits that file; UseStderr or another
 * OpenFile discards it instead.
 */
#include "platform/engine/debug_log.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/engine/atomic_write.h"

// `mu` guards every field but the two atomics, which are read and set without it.
struct GameLog::Impl {
  std::mutex mu;
  FILE* out = stderr;
  // False while `out` is stderr, which must not be closed here.
  bool ownsFile = false;
  FileReplacement file;  // the log file's replacement, put in place when it is closed
  std::string path;      // of the file, when it is one
  std::string failure;   // why writing the file failed; "" while it works
  bool muted = false;
  bool capturing = false;
  std::vector<LogEntry> captured;
  std::atomic<double> clock{0.0};
  std::atomic<long long> written{0};
};

GameLog& GameLog::Get() {
  static GameLog log;
  return log;
}

GameLog::Impl& GameLog::impl() const {
  static Impl impl;
  return impl;
}

// Everything that can fail comes before the lock is taken, so a failed open leaves the current
// output as it was.
std::string GameLog::OpenFile(const std::string& path) {
  FileReplacement file;
  if (std::string why = file.Open(path); !why.empty()) return why;
  // Its own descriptor: the stream's close leaves the replacement's to Commit.
  const int fd = ::dup(file.fd());
  FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "w");
  if (!f) {
    const std::string why = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return why;
  }
  std::lock_guard lock(impl().mu);
  Impl& m = impl();
  if (m.ownsFile) std::fclose(m.out);
  m.file.Discard();
  m.out = f;
  m.file = std::move(file);
  m.ownsFile = true;
  m.path = path;
  m.failure.clear();
  return "";
}

bool GameLog::CloseFile() {
  std::lock_guard lock(impl().mu);
  Impl& m = impl();
  // The failure outlives the close, so a second call after a failed one returns false again.
  if (!m.ownsFile) return m.failure.empty();
  // Closing the stream pushes its last buffered bytes to the descriptor, so it has to come before
  // Commit.
  if (std::fclose(m.out) != 0 && m.failure.empty())
    m.failure = "cannot write the log to " + m.path + ": " + std::strerror(errno);
  // After a failed write Commit is skipped, so an incomplete log never replaces the earlier file.
  if (m.failure.empty()) {
    if (std::string why = m.file.Commit(); !why.empty())
      m.failure = "cannot write the log to " + m.path + ": " + why;
  }
  m.file.Discard();
  m.out = stderr;
  m.ownsFile = false;
  return m.failure.empty();
}

std::string GameLog::WriteFailure() const {
  std::lock_guard lock(impl().mu);
  return impl().failure;
}

void GameLog::UseStderr() {
  std::lock_guard lock(impl().mu);
  if (impl().ownsFile) std::fclose(impl().out);
  impl().file.Discard();
  impl().out = stderr;
  impl().ownsFile = false;
  impl().failure.clear();
}

void GameLog::SetMuted(bool muted) {
  std::lock_guard lock(impl().mu);
  impl().muted = muted;
}

void GameLog::SetClock(double seconds) { impl().clock.store(seconds, std::memory_order_relaxed); }

void GameLog::Write(char level, std::string_view text) {
  Impl& m = impl();
  double t = m.clock.load(std::memory_order_relaxed);
  std::lock_guard lock(m.mu);
  m.written.fetch_add(1, std::memory_order_relaxed);
  if (m.capturing) m.captured.push_back({level, std::string(text)});
  if (m.muted) return;
  // The precision bounds the read, as a string_view need not end in a null. At clock 12.5, a
  // warning "low" gives "12.500 W low".
  const bool ok = std::fprintf(m.out, "%.3f %c %.*s\n", t, level, static_cast<int>(text.size()),
                               text.data()) >= 0 &&
                  std::fflush(m.out) == 0;
  // Keeps the first failure only; errors on stderr are not recorded.
  if (!ok && m.ownsFile && m.failure.empty())
    m.failure = "cannot write the log to " + m.path + ": " + std::strerror(errno);
}

long long GameLog::EntriesWritten() const { return impl().written.load(std::memory_order_relaxed); }

void GameLog::StartCapture() {
  std::lock_guard lock(impl().mu);
  impl().captured.clear();
  impl().capturing = true;
}

// Drops the entries too, so read them with Captured or CountCaptured first.
void GameLog::StopCapture() {
  std::lock_guard lock(impl().mu);
  impl().capturing = false;
  impl().captured.clear();
}

std::vector<LogEntry> GameLog::Captured() const {
  std::lock_guard lock(impl().mu);
  return impl().captured;
}

// An entry shorter than the prefix just compares unequal, since substr stops at its end.
int GameLog::CountCaptured(std::string_view text, bool prefix) const {
  std::lock_guard lock(impl().mu);
  int n = 0;
  for (auto& e : impl().captured)
    if (prefix ? std::string_view(e.text).substr(0, text.size()) == text : e.text == text) ++n;
  return n;
}

namespace Debug {
void Log(std::string_view text) { GameLog::Get().Write('I', text); }
void LogWarning(std::string_view text) { GameLog::Get().Write('W', text); }
void LogError(std::string_view text) { GameLog::Get().Write('E', text); }
}  // namespace Debug

namespace Fmt {
std::string Float(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // 0.1f prints as "0.1" and 1234567 in full, while 10000000 needs an eighth digit and becomes
  // "1e+07".
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  std::string s = buf;
  // "%g" may give an exponent form like 1e+07; the game's messages use "E+07".
  if (auto e = s.find('e'); e != std::string::npos) s[e] = 'E';
  return s;
}
std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}
std::string Bool(bool v) { return v ? "True" : "False"; }
// Reads three consecutive floats: 1, 2.5, -3 with one decimal gives "(1.0, 2.5, -3.0)".
std::string Vec(const float* xyz, int decimals) {
  return "(" + Fixed(xyz[0], decimals) + ", " + Fixed(xyz[1], decimals) + ", " +
         Fixed(xyz[2], decimals) + ")";
}
}  // namespace Fmt
