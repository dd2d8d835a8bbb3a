// `status` and `checksum` on a protected file that the user may only read: of mode 0444, run
// as nobody (the program is copied into the test's own folder, which nobody can reach wherever
// the checkout is), and on a file system mounted read-only, where root may not write either.
#include <zlib.h>

#include "CliProcess.h"
#include "LoopDevice.h"

namespace kestrune::testing {
namespace {

constexpr uid_t kNobody = 65534;

class CliReadOnlyFile : public ::testing::Test {
 protected:
  CliReadOnlyFile()
      : folder_(dir_.Path("nobody's")),
        program_(folder_ + "/kestrune-cli"),
        path_(folder_ +
              "/\xc5\x82\xc3\xb3"
              "d\xc5\xba.bin") {}

  void SetUp() override {
    if (::geteuid() != 0) {
      GTEST_SKIP() << "needs root, to run the program as nobody";
    }
    ::chmod(dir_.root().c_str(), 0755);
    ASSERT_EQ(::mkdir(folder_.c_str(), 0755), 0);
    std::filesystem::copy_file(kCli, program_);
    ASSERT_EQ(::chmod(program_.c_str(), 0755), 0);
    WriteFile(path_, PatternBytes(5000));
    ASSERT_EQ(Cli({"protect", "--checksum", "--pass-fd", "0", path_}, "41\n").exit_code, 0);
    protected_ = ReadFile(path_);
    for (const std::string& name : {folder_, path_, path_ + ".crc"}) {
      ASSERT_EQ(::chown(name.c_str(), kNobody, kNobody), 0) << name;
    }
    ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
  }

  ProcessResult AsNobody(const std::vector<std::string>& arguments) const {
    ProcessOptions options;
    options.in_child = [] {
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
        ::_exit(125);
      }
    };
    return RunProcess(program_, arguments, options);
  }

  std::string CrcText() const {
    const auto crc = static_cast<std::uint32_t>(
        crc32(0L, protected_.data(), static_cast<uInt>(protected_.size())));
    return std::to_string(static_cast<std::int32_t>(crc));
  }

  TempDir dir_;
  std::string folder_;
  std::string program_;
  std::string path_;
  ByteVector protected_;
};

TEST_F(CliReadOnlyFile, StatusComparesWithTheChecksumFile) {
  const ProcessResult status = AsNobody({"status", path_});
  EXPECT_EQ(status.exit_code, 0) << status.err;
  EXPECT_EQ(status.out, path_ + ": protected, checksum matches\n");
  EXPECT_EQ(status.err, "");
}

// FILE.crc is written beside the file, in a folder that nobody may write.
TEST_F(CliReadOnlyFile, ChecksumIsRecorded) {
  std::filesystem::remove(path_ + ".crc");
  const ProcessResult checksum = AsNobody({"checksum", path_});
  EXPECT_EQ(checksum.exit_code, 0) << checksum.err;
  EXPECT_EQ(checksum.out, path_ + ": checksum recorded\n");
  EXPECT_EQ(checksum.err, "");
  EXPECT_EQ(ReadText(path_ + ".crc"), CrcText() + "\r\n");
  EXPECT_EQ(ReadFile(path_), protected_);
}

TEST(CliReadOnlyMount, StatusComparesWithTheChecksumFile) {
  TempDir dir;
  const LoopMount disk(dir, "");
  if (!disk.Mounted()) {
    GTEST_SKIP() << "needs root, mkfs.ext4 and a loop device";
  }
  const std::string path = disk.Path("data.bin");
  WriteFile(path, PatternBytes(5000));
  ASSERT_EQ(Cli({"protect", "--checksum", "--pass-fd", "0", path}, "41\n").exit_code, 0);
  ASSERT_TRUE(disk.RemountReadOnly());

  const ProcessResult status = Cli({"status", path});
  EXPECT_EQ(status.exit_code, 0) << status.err;
  EXPECT_EQ(status.out, path + ": protected, checksum matches\n");
  EXPECT_EQ(status.err, "");
}

}  // namespace
}  // namespace kestrune::testing
