#include "CRC.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>

#include "ChildProcess.h"
#include "LockHolder.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

std::uint32_t ZlibCrc(const ByteVector& bytes) {
  return static_cast<std::uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

TEST(UpdateCrc32, IsTheRawRegisterOfTheStandardCrc) {
  const std::string check = "123456789";
  EXPECT_EQ(~UpdateCrc32(0xFFFFFFFF, check.data(), check.size()), 0xCBF43926u);
  EXPECT_EQ(UpdateCrc32(0x12345678, check.data(), 0), 0x12345678u);
  // One table step from a zero register over a zero byte stays zero.
  const std::uint8_t zero = 0;
  EXPECT_EQ(UpdateCrc32(0, &zero, 1), 0u);
  // One step: (crc >> 8) ^ table[(crc ^ b) & 0xFF], and table[1] of 0xEDB88320 is 0x77073096.
  const std::uint8_t one = 1;
  EXPECT_EQ(UpdateCrc32(0, &one, 1), 0x77073096u);
}

TEST(UpdateCrc32, PiecesAddUpToTheWhole) {
  const ByteVector data = PatternBytes(100000);
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t offset = 0; offset < data.size(); offset += 777) {
    crc = UpdateCrc32(crc, data.data() + offset, std::min<std::size_t>(777, data.size() - offset));
  }
  EXPECT_EQ(~crc, ZlibCrc(data));
}

class FileCrcMatchesZlib : public ::testing::TestWithParam<std::size_t> {};

TEST_P(FileCrcMatchesZlib, OnSize) {
  TempDir dir;
  const ByteVector data = PatternBytes(GetParam(), 7);
  WriteFile(dir.Path("f"), data);
  std::uint32_t crc = 0xDEADBEEF;
  ASSERT_TRUE(GetFileCrc32(dir.Path("f"), crc));
  EXPECT_EQ(crc, ZlibCrc(data));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileCrcMatchesZlib,
                         ::testing::Values(0, 1, 2, 3, 7, 1023, 2062, CrcBufferSize - 1,
                                           CrcBufferSize, CrcBufferSize + 1, 3 * CrcBufferSize + 5,
                                           (5u << 20) + 11));

// Each false case leaves the caller's variable as it was.
void ExpectNoChecksum(const std::string& path) {
  std::uint32_t crc = 0x0BADF00D;
  EXPECT_FALSE(GetFileCrc32(path, crc)) << path;
  EXPECT_EQ(crc, 0x0BADF00Du) << path;
}

TEST(GetFileCrc32, FalseForWhatCannotBeOpenedOrIsNoFile) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path("folder"));
  ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  ExpectNoChecksum(dir.Path("missing"));
  ExpectNoChecksum(dir.Path("folder"));
  ExpectNoChecksum(dir.Path("fifo"));  // must not wait for a writer
  ExpectNoChecksum("/dev/zero");
}

TEST(GetFileCrc32, FalseWhileAnotherProcessHoldsTheFile) {
  TempDir dir;
  WriteFile(dir.Path("f"), PatternBytes(5000));
  {
    const LockHolder other(dir.Path("f"));
    ExpectNoChecksum(dir.Path("f"));
  }
  std::uint32_t crc = 0;
  EXPECT_TRUE(GetFileCrc32(dir.Path("f"), crc));
}

// Root opens any file; a child without privileges meets the permission check.
TEST(GetFileCrc32, FalseForFileWithoutWritePermission) {
  TempDir dir;
  const std::string path = dir.Path("readonly");
  WriteFile(path, PatternBytes(100));
  ::chmod(path.c_str(), 0444);
  ::chmod(dir.root().c_str(), 0755);
  EXPECT_EQ(ExitCodeAsNobody([&path] {
              std::uint32_t crc = 7;
              return !GetFileCrc32(path, crc) && crc == 7;
            }),
            0);
}

TEST(GetFileCrc32, FalseFrom2GiBOnAndTrueJustBelow) {
  TempDir dir;
  ExpectNoChecksum((MakeSparseFile(dir.Path("2g"), std::int64_t{1} << 31), dir.Path("2g")));
  ExpectNoChecksum((MakeSparseFile(dir.Path("4g3"), (std::int64_t{4} << 30) + 3), dir.Path("4g3")));

  const std::int64_t below = (std::int64_t{1} << 31) - 1;
  MakeSparseFile(dir.Path("below"), below);
  std::uint32_t crc = 0;
  ASSERT_TRUE(GetFileCrc32(dir.Path("below"), crc));
  const ByteVector zeros(1 << 20, 0);
  uLong expected = crc32(0L, Z_NULL, 0);
  for (std::int64_t left = below; left > 0; left -= static_cast<std::int64_t>(zeros.size())) {
    expected = crc32(expected, zeros.data(),
                     static_cast<uInt>(std::min<std::int64_t>(left, zeros.size())));
  }
  EXPECT_EQ(crc, static_cast<std::uint32_t>(expected));
}

}  // namespace
}  // namespace kestrune::testing
