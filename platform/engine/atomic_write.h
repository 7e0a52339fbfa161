// Replacing a file whole: the bytes go to a temporary file beside it, which is flushed to the
// disk and then renamed over the file, so a reader sees the old file or the new one, never half
// of one. A symlink is written through to its target, never replaced by a plain file.
//
// Missing folders on the way are made. Both calls keep no state and may be made from any
// thread; two writes of one path at once leave one of the two files whole.
#pragma once

#include <string>

// "" when written; otherwise why not ("No space left on device", ...).
std::string WriteFileAtomically(const std::string& path, const std::string& bytes);

// The file a path names once its symlinks are followed (the path itself when it is none).
std::string FollowSymlinks(const std::string& path);
