/*
 * Formats log entries and sends them to standard error or a file, optionally keeping copies in
 * memory. The Debug functions lead to GameLog::Write, which counts an entry, captures it, and then
 * prints it unless muted. One shared state serves the whole process, and a mutex keeps entries
 * from different threads apart.
 */
#include "platform/engine/debug_log.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>

// mu guards every member except the two atomics, which are read and written without it.
struct GameLog::Impl {
  std::mutex mu;
  FILE* out = stderr;
  bool ownsFile = false;
  std::string path;     // of the file, when it is one
  std::string failure;  // why writing the file failed; "" while it works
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

bool GameLog::OpenFile(const std::string& path) {
  // The new file is opened before the old one is given up, so a failed open leaves the log going
  // where it went.
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  std::lock_guard lock(impl().mu);
  if (impl().ownsFile) std::fclose(impl().out);
  impl().out = f;
  impl().ownsFile = true;
  impl().path = path;
  impl().failure.clear();
  return true;
}

bool GameLog::CloseFile() {
  std::lock_guard lock(impl().mu);
  Impl& m = impl();
  if (!m.ownsFile) return m.failure.empty();
  // fclose() can still report lost data, so its result counts too. The failure text outlives the
  // file: calling CloseFile again returns false until OpenFile or UseStderr clears it.
  if (std::fclose(m.out) != 0 && m.failure.empty())
    m.failure = "cannot write the log to " + m.path + ": " + std::strerror(errno);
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
  // Counting and capturing come before the muted check, so silent runs still see their entries.
  m.written.fetch_add(1, std::memory_order_relaxed);
  if (m.capturing) m.captured.push_back({level, std::string(text)});
  if (m.muted) return;
  // The text need not end in a zero byte, so its length is passed along. Flushing each entry
  // brings a full disk to light at once, and only the first failure is kept.
  const bool ok = std::fprintf(m.out, "%.3f %c %.*s\n", t, level, static_cast<int>(text.size()),
                               text.data()) >= 0 &&
                  std::fflush(m.out) == 0;
  if (!ok && m.ownsFile && m.failure.empty())
    m.failure = "cannot write the log to " + m.path + ": " + std::strerror(errno);
}

long long GameLog::EntriesWritten() const { return impl().written.load(std::memory_order_relaxed); }

void GameLog::StartCapture() {
  std::lock_guard lock(impl().mu);
  impl().captured.clear();
  impl().capturing = true;
}

void GameLog::StopCapture() {
  std::lock_guard lock(impl().mu);
  impl().capturing = false;
  // The copies go as well, so Captured() has to be read before capture stops.
  impl().captured.clear();
}

std::vector<LogEntry> GameLog::Captured() const {
  std::lock_guard lock(impl().mu);
  return impl().captured;
}

// substr() stops at the end of a short entry, which then just fails to match. An empty text with
// prefix counts every entry.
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
  // 0.1f gives "0.1", while 16777216 needs eight digits and becomes "1.677722E+07".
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
std::string Vec(const float* xyz, int decimals) {
  return "(" + Fixed(xyz[0], decimals) + ", " + Fixed(xyz[1], decimals) + ", " +
         Fixed(xyz[2], decimals) + ")";
}
}  // namespace Fmt
