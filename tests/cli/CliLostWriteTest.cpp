// kestrune-cli on a device that acknowledges a write and loses it: the file's head block is
// given back its old bytes on the device, below the file system's cache, right after the
// change's sync. The read-back finds them, and the change is put back rather than said to be
// done; the disk then holds the file as it was. Root only (a loop device).
#include "CliProcess.h"
#include "LoopDevice.h"

namespace kestrune::testing {
namespace {

constexpr std::size_t kHeadBlock = 1024;

struct LostWriteCase {
  const char* name;
  bool protect_first;                  // the file is protected before the command
  std::vector<std::string> arguments;  // the file's path follows
};

void PrintTo(const LostWriteCase& c, std::ostream* out) {
  *out << c.name;
}

class CliLostWrite : public ::testing::TestWithParam<LostWriteCase> {
 protected:
  CliLostWrite() : disk_(dir_, ""), path_(disk_.Path("data.bin")) {}

  TempDir dir_;
  LoopMount disk_;
  std::string path_;
};

TEST_P(CliLostWrite, ChangeWhoseWriteTheDeviceLostIsPutBack) {
  if (!disk_.Mounted()) {
    GTEST_SKIP() << "needs root, mkfs.ext4 and a loop device";
  }
  WriteFile(path_, PatternBytes(40000));
  if (GetParam().protect_first) {
    ASSERT_EQ(Cli({"protect", "--pass-fd", "0", path_}, "41\n").exit_code, 0);
  }
  const ByteVector before = ReadFile(path_);
  const off_t at = LoopMount::DeviceOffset(path_);
  ASSERT_GE(at, 0);
  const std::string old_head = dir_.Path("old-head");
  WriteFile(old_head, ByteVector(before.begin(), before.begin() + kHeadBlock));

  std::vector<std::string> arguments = GetParam().arguments;
  arguments.push_back(path_);
  const ProcessResult result =
      Cli(arguments, "41\n",
          {"LD_PRELOAD=" KESTRUNE_LOSE_SYNCED_WRITE, "KESTRUNE_TEST_LOSE_FILE=" + path_,
           "KESTRUNE_TEST_LOSE_BYTES=" + old_head, "KESTRUNE_TEST_LOSE_IMAGE=" + disk_.Image(),
           "KESTRUNE_TEST_LOSE_AT=" + std::to_string(at), "ASAN_OPTIONS=verify_asan_link_order=0"});

  EXPECT_EQ(result.exit_code, 1) << result.out << result.err;
  EXPECT_NE((result.out + result.err).find("What was written has been put back."),
            std::string::npos)
      << result.out << result.err;
  EXPECT_EQ(ReadFromDisk(path_), before);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliLostWrite,
    ::testing::Values(LostWriteCase{"Protect", false, {"protect", "--pass-fd", "0"}},
                      LostWriteCase{"Unprotect", true, {"unprotect", "--yes", "--pass-fd", "0"}}),
    [](const ::testing::TestParamInfo<LostWriteCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kestrune::testing
