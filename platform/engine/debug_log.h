// The game log: one entry per line, "<seconds with three decimals> <I|W|E> <text>", where the
// seconds are the simulated time since launch. Texts with line breaks continue on the
// following lines as they are. Safe to call from any thread.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace Debug {
void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
}  // namespace Debug

struct LogEntry {
  char level;  // 'I', 'W' or 'E'
  std::string text;
};

class GameLog {
 public:
  static GameLog& Get();

  // Writes to a file instead of standard error: a regular file is replaced whole when it is
  // closed (see FileReplacement; until then an earlier log stays as it was), a device or
  // standard output is written as the lines come. "" or why it cannot be opened.
  std::string OpenFile(const std::string& path);
  // Closes the file (back to standard error); false when anything written to it was lost.
  bool CloseFile();
  // Why writing the log file failed ("cannot write the log to PATH: reason"); "" while it works.
  std::string WriteFailure() const;
  void UseStderr();
  // Silences output (tests); capture still works.
  void SetMuted(bool muted);
  void Write(char level, std::string_view text);
  void SetClock(double seconds);
  // Entries written since the program started (muted ones too).
  long long EntriesWritten() const;

  // Capture for tests: every entry written from now on is also kept.
  void StartCapture();
  std::vector<LogEntry> Captured() const;
  void StopCapture();
  // Number of captured entries whose text equals `text` or, with prefix, starts with it.
  int CountCaptured(std::string_view text, bool prefix = false) const;

 private:
  GameLog() = default;
  struct Impl;
  Impl& impl() const;
};

// Text formatting as the game's messages expect it.
namespace Fmt {
std::string Float(float v);  // shortest form with up to 7 significant digits
std::string Fixed(double v, int decimals);
std::string Bool(bool v);                             // "True" / "False"
std::string Vec(const float* xyz, int decimals = 1);  // "(x, y, z)"
}  // namespace Fmt
