// Reading a whole outside file (a script, a recording, the preferences) safely: only a regular
// file (or a symlink to one) is read, never a device or a FIFO (which could block forever or
// never end), and never more than a limit.
//
// The calls keep no state and may be made from any thread; the result owns its text.
#pragma once

#include <cstddef>
#include <string>

struct FileRead {
  enum class Outcome { Read, Missing, NotRegular, TooLarge, Unreadable };
  Outcome outcome = Outcome::Missing;
  std::string text;  // the whole file when read
  std::string why;   // what is wrong, for a message: "is a directory", "larger than 64 MiB", ...
  bool ok() const { return outcome == Outcome::Read; }
};

inline constexpr size_t kMaxOutsideFileBytes = size_t{64} << 20;

FileRead ReadWholeFile(const std::string& path, size_t limit = kMaxOutsideFileBytes);

// What a path that exists is, when it is not a regular file ("a directory", "a FIFO", "a
// device", ...); "" for a regular file, a symlink to one or a path that does not exist.
std::string NotRegularKind(const std::string& path);
