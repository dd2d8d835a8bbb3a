// Paths that name no usable file, through both commands: each is refused and nothing changes.
#include "BadPaths.h"

#include "FileSystem.h"
#include "LockHolder.h"

namespace kestrune::testing {
namespace {

TEST_P(BadPaths, FileLockedByAnotherProcessIsReported) {
  const std::string path = MakeProtectedFile("locked.bin");
  const ByteVector before = ReadFile(path);
  const LockHolder other(path);
  EXPECT_EQ(
      RunCommand(GetParam(), path).report,
      "Cannot open file \"" + DisplayPath(path) +
          "\". The process cannot access the file because it is being used by another process.");
  EXPECT_EQ(ReadFile(path), before);
}

INSTANTIATE_TEST_SUITE_P(BothCommands, BadPaths, ::testing::Values(kProtect, kUnprotect),
                         [](const ::testing::TestParamInfo<Command>& info) {
                           return info.param == kProtect ? "Protect" : "Unprotect";
                         });

}  // namespace
}  // namespace kestrune::testing
