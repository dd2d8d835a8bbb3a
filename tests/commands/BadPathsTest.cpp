// Paths that name no usable file, through both commands: each is refused and nothing changes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "ChildProcess.h"
#include "Errors.h"
#include "LockHolder.h"
#include "ProtectCommand.h"
#include "RecordingWindow.h"
#include "TempDir.h"
#include "UnprotectCommand.h"

namespace kestrune::testing {
namespace {

using Command = void (*)(CommandWindow&);

struct Outcome {
  int browses = 0;
  std::string report;  // the general error report, if any
  std::vector<std::string> messages;
};

Outcome RunCommand(Command command, const std::string& path) {
  RecordingWindow window;
  window.path = path;
  window.pass = "5";
  window.answers = {Answer::Yes, Answer::Yes};
  Outcome outcome;
  try {
    command(window);
  } catch (const KestruneError& error) {
    outcome.report = ErrorReportText(error);
  }
  outcome.browses = window.browse_count;
  outcome.messages = window.messages;
  return outcome;
}

class BadPaths : public ::testing::TestWithParam<Command> {
 protected:
  // A protected file, so that both commands would change it.
  std::string MakeProtectedFile(const std::string& name) {
    const std::string path = dir_.Path(name);
    ByteVector data = PatternBytes(3000);
    const std::string marker = "protect";
    data.insert(data.end(), marker.begin(), marker.end());
    WriteFile(path, data);
    return path;
  }
  TempDir dir_;
};

TEST_P(BadPaths, WhatIsNoRegularFileOpensTheFileDialog) {
  std::filesystem::create_directory(dir_.Path("folder"));
  ASSERT_EQ(::mkfifo(dir_.Path("fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir_.Path("nowhere"), dir_.Path("dangling"));
  for (const std::string& path : {dir_.Path("missing"), dir_.Path("folder"), dir_.Path("fifo"),
                                  std::string("/dev/null"), dir_.Path("dangling"), std::string()}) {
    const Outcome outcome = RunCommand(GetParam(), path);
    EXPECT_EQ(outcome.browses, 1) << path;
    EXPECT_EQ(outcome.report, "") << path;
    EXPECT_TRUE(outcome.messages.empty()) << path;
  }
}

TEST_P(BadPaths, FileLockedByAnotherProcessIsReported) {
  const std::string path = MakeProtectedFile("locked.bin");
  const ByteVector before = ReadFile(path);
  const LockHolder other(path);
  EXPECT_EQ(RunCommand(GetParam(), path).report,
            "Cannot open file \"" + path + "\". Resource temporarily unavailable.");
  EXPECT_EQ(ReadFile(path), before);
}

TEST_P(BadPaths, ImmutableFileIsReported) {
  const std::string path = MakeProtectedFile("immutable.bin");
  const ByteVector before = ReadFile(path);
  if (std::system(("chattr +i '" + path + "' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "chattr +i is not supported on this file system";
  }
  const Outcome outcome = RunCommand(GetParam(), path);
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
  EXPECT_EQ(ExitCodeAsNobody([&] {
              return RunCommand(GetParam(), path).report ==
                     "Cannot open file \"" + path + "\". Permission denied.";
            }),
            0);
  EXPECT_EQ(ReadFile(path), before);
}

INSTANTIATE_TEST_SUITE_P(BothCommands, BadPaths, ::testing::Values(&Protect, &Unprotect),
                         [](const ::testing::TestParamInfo<Command>& info) {
                           return info.param == &Protect ? "Protect" : "Unprotect";
                         });

}  // namespace
}  // namespace kestrune::testing
