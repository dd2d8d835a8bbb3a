// Paths that only Windows has: device names, pipes, and the read-only attribute.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>

#include "BadPaths.h"
#include "FileSystem.h"

namespace kestrune::testing {
namespace {

TEST_P(BadPaths, WhatIsNoRegularFileOpensTheFileDialogOnWindows) {
  std::filesystem::create_directory(FsPath(dir_.Path("folder")));
  // NUL and CON are reserved device names, so Windows opens a device for them instead of a file in
  // some folder. The pipe path lies in the device namespace too, and the empty string covers a
  // window without a path.
  for (const std::string& path :
       {dir_.Path("missing"), dir_.Path("folder"), std::string("NUL"), std::string("CON"),
        std::string("\\\\.\\pipe\\kestrune-none"), std::string()}) {
    const BadPathOutcome outcome = RunCommand(GetParam(), path);
    EXPECT_EQ(outcome.browses, 1) << path;
    EXPECT_EQ(outcome.report, "") << path;
    EXPECT_TRUE(outcome.messages.empty()) << path;
  }
}

TEST_P(BadPaths, ReadOnlyFileIsReported) {
  const std::string path = MakeProtectedFile("readonly.bin");
  const ByteVector before = ReadFile(path);
  ASSERT_TRUE(::SetFileAttributesW(FsPath(path).c_str(), FILE_ATTRIBUTE_READONLY));
  // The reason is taken from the system rather than spelled out, because Windows words it in its
  // display language.
  EXPECT_EQ(RunCommand(GetParam(), path).report,
            "Cannot open file \"" + DisplayPath(path) + "\". " +
                SystemErrorText({ERROR_ACCESS_DENIED, std::system_category()}) + ".");
  EXPECT_EQ(ReadFile(path), before);
}

}  // namespace
}  // namespace kestrune::testing
