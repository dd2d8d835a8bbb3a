// Paths that only Linux has: FIFOs, /dev, dangling links, immutable files, and file modes
// that only a user without privileges meets.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "BadPaths.h"
#include "ChildProcess.h"

namespace kestrune::testing {
namespace {

// RunCommand hands each command a path that cannot be worked on. One browse with an empty report
// and no messages means the dialog was the only reaction.
TEST_P(BadPaths, WhatIsNoRegularFileOpensTheFileDialog) {
  std::filesystem::create_directory(dir_.Path("folder"));
  // Opening a FIFO just for reading blocks until a writer comes, so a command that opened this one
  // that way would hang the test.
  ASSERT_EQ(::mkfifo(dir_.Path("fifo").c_str(), 0600), 0);
  // The target is never created: the link itself exists, but following it finds nothing.
  std::filesystem::create_symlink(dir_.Path("nowhere"), dir_.Path("dangling"));
  for (const std::string& path : {dir_.Path("missing"), dir_.Path("folder"), dir_.Path("fifo"),
                                  std::string("/dev/null"), dir_.Path("dangling"), std::string()}) {
    const BadPathOutcome outcome = RunCommand(GetParam(), path);
    EXPECT_EQ(outcome.browses, 1) << path;
    EXPECT_EQ(outcome.report, "") << path;
    EXPECT_TRUE(outcome.messages.empty()) << path;
  }
}

TEST_P(BadPaths, ImmutableFileIsReported) {
  const std::string path = MakeProtectedFile("immutable.bin");
  const ByteVector before = ReadFile(path);
  // A non-zero exit status, as without the needed privilege, skips the test. The single quotes
  // keep the path one shell word.
  if (std::system(("chattr +i '" + path + "' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "chattr +i is not supported on this file system";
  }
  const BadPathOutcome outcome = RunCommand(GetParam(), path);
  // Cleared before the checks, because not even root can delete a file while it is immutable.
  std::system(("chattr -i '" + path + "'").c_str());
  EXPECT_EQ(outcome.report, "Cannot open file \"" + path + "\". Operation not permitted.");
  EXPECT_EQ(ReadFile(path), before);
}

// Root may write any file; a child without privileges meets the permission check.
TEST_P(BadPaths, FileWithoutWritePermissionIsReported) {
  const std::string path = MakeProtectedFile("readonly.bin");
  const ByteVector before = ReadFile(path);
  ::chmod(path.c_str(), 0444);
  ::chmod(dir_.root().c_str(), 0755);
  // The comparison runs inside the child, since its report lives in that process; just an exit
  // code comes back, 0 for a match.
  EXPECT_EQ(ExitCodeAsNobody([&] {
              return RunCommand(GetParam(), path).report ==
                     "Cannot open file \"" + path + "\". Permission denied.";
            }),
            0);
  EXPECT_EQ(ReadFile(path), before);
}

}  // namespace
}  // namespace kestrune::testing
