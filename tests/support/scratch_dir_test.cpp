// Scratch folders go when the process that made them ends, unless asked to stay.
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {
namespace fs = std::filesystem;

// Runs a child process that makes a scratch folder with a file in it and exits normally;
// returns the folder's path.
std::string FolderOfAChild(bool keep) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    if (keep) ::setenv("VRF_KEEP_SCRATCH", "1", 1);
    const std::string d = ScratchDir("child");
    std::ofstream(d + "/f.txt") << "x";
    if (::write(pipeFds[1], d.data(), d.size()) != static_cast<ssize_t>(d.size())) std::_Exit(3);
    ::close(pipeFds[1]);
    std::exit(0);  // runs the static destructors, as a test process's end does
  }
  ::close(pipeFds[1]);
  std::string d;
  char buf[512];
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) d.append(buf, n);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  return d;
}

TEST(ScratchDir, IsFreshAndUnderTheTemporaryFolder) {
  const std::string d = ScratchDir("fresh");
  EXPECT_EQ(fs::path(d).parent_path(), fs::temp_directory_path());
  std::ofstream(d + "/old.txt") << "old";
  EXPECT_EQ(ScratchDir("fresh"), d);
  EXPECT_TRUE(fs::is_directory(d));
  EXPECT_TRUE(fs::is_empty(d));
}

TEST(ScratchDir, GoesAtTheEndOfTheProcessThatMadeIt) {
  const std::string mine = ScratchDir("parent");
  const std::string child = FolderOfAChild(false);
  ASSERT_FALSE(child.empty());
  EXPECT_NE(child, mine);
  EXPECT_FALSE(fs::exists(child));
  EXPECT_TRUE(fs::is_directory(mine)) << "the child removed its parent's folder";
}

TEST(ScratchDir, StaysWhenAskedTo) {
  const std::string child = FolderOfAChild(true);
  ASSERT_FALSE(child.empty());
  EXPECT_TRUE(fs::exists(child + "/f.txt"));
  fs::remove_all(child);
}
}  // namespace
