// Replacing a file whole, the one way every file the game writes is written: the bytes go to a
// new temporary file beside it ("<name>.tmpXXXXXX", made with O_EXCL, so never through a
// symlink or over a file already there), which is flushed to the disk and renamed over the
// file, and then the folder is flushed too. A reader sees the old file or the new one, never
// half of one; a write that fails removes its temporary and leaves the old file whole. A
// symlink at the path is written through to its target, never replaced by a plain file.
//
// What is not a regular file (a character device, a FIFO, /dev/stdout and the like) cannot be
// replaced: it is written in place. Folders are not made here: a missing one is an error.
//
// The calls keep no state and may be made from any thread; two writes of one path at once
// leave one of the two files whole.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// "" when written; otherwise why not ("No space left on device", ...). With `makeFolders`,
// missing folders on the way are made first (the preferences' own folder).
std::string WriteFileAtomically(const std::string& path, const std::string& bytes,
                                bool makeFolders = false);

// The file a path names once its symlinks are followed (the path itself when it is none).
std::string FollowSymlinks(const std::string& path);

// The descriptor of this process a path names (/dev/stdout 1, /dev/stderr 2, /dev/fd/N,
// /proc/self/fd/N), or -1. Such a path is written through that descriptor, so it works even
// where the file behind it could not be opened again (a pipe another user made).
int OwnDescriptor(const std::string& path);

// True when `path` is written in place: it exists and is not a regular file, or it leads
// through /proc or /dev/fd (standard output and its kin).
bool WrittenInPlace(const std::string& path);

// A file written as it goes (a recording, the log) and put in place whole by Commit. Until
// then the old file is untouched; a replacement dropped without Commit takes its temporary
// with it. Owns its descriptor; one thread at a time.
class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement() { Discard(); }
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  FileReplacement(FileReplacement&& other) noexcept { *this = std::move(other); }
  FileReplacement& operator=(FileReplacement&& other) noexcept;

  // Makes the temporary (or opens a path written in place); "" or why not.
  std::string Open(const std::string& path);
  bool open() const { return fd_ >= 0; }
  int fd() const { return fd_; }  // borrowed; valid until Commit or Discard
  // "" or why not; the caller then Discards.
  std::string Write(const void* data, size_t size);
  // Flushes, renames over the target and flushes the folder; "" or why not. The temporary is
  // gone either way and the replacement is closed.
  std::string Commit();
  void Discard();

 private:
  int fd_ = -1;
  bool inPlace_ = false;
  std::string tmp_;     // the temporary's path
  std::string target_;  // the file it replaces (symlinks followed)
};

// Removes the temporaries a killed run left beside `path` ("<name>.tmpXXXXXX", regular files
// only) that are older than `minAgeSeconds`, and returns their paths. Younger ones may belong
// to a run still going.
std::vector<std::string> RemoveStaleTemporaries(const std::string& path, double minAgeSeconds = 60);
