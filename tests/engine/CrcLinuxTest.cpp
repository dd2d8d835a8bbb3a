// FIFOs, devices in /dev, a child without root's privileges, and zlib's 64-bit lengths.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>

#include "CRC.h"
#include "ChildProcess.h"
#include "Crc32Join.h"
#include "NoChecksum.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

// Linux zlib takes 64-bit lengths; the Windows one takes a 32-bit long.
TEST(Crc32Join, AgreesWithZlibForLongPieces) {
  for (const std::int64_t length :
       {std::int64_t{1} << 20, (std::int64_t{1} << 31) - 1, (std::int64_t{5} << 30) + 3}) {
    EXPECT_EQ(Crc32Join(length)(0x12345678, 0x9ABCDEF0),
              static_cast<std::uint32_t>(crc32_combine64(0x12345678, 0x9ABCDEF0, length)))
        << length;
  }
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

// Reading needs no write permission: a child without root's privileges (which would open any
// file) checksums a file of mode 0444.
TEST(GetFileCrc32, TrueForFileWithoutWritePermission) {
  TempDir dir;
  const std::string path = dir.Path("readonly");
  const ByteVector data = PatternBytes(100);
  WriteFile(path, data);
  ::chmod(path.c_str(), 0444);
  ::chmod(dir.root().c_str(), 0755);
  const auto expected =
      static_cast<std::uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
  EXPECT_EQ(ExitCodeAsNobody([&path, expected] {
              std::uint32_t crc = 7;
              return ::access(path.c_str(), W_OK) != 0 && GetFileCrc32(path, crc) &&
                     crc == expected;
            }),
            0);
}

// Where no second thread can be started (no process or thread more for this user), the
// checksum is still had, on one thread.
TEST(GetFileCrc32, TrueWithoutASecondThread) {
  TempDir dir;
  const std::string path = dir.Path("data");
  const ByteVector data = PatternBytes(3 * CrcBufferSize + 5);
  WriteFile(path, data);
  ::chmod(path.c_str(), 0666);
  ::chmod(dir.root().c_str(), 0755);
  const auto expected =
      static_cast<std::uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
  EXPECT_EQ(ExitCodeAsNobody([&] {
              const rlimit none{0, 0};
              ::setrlimit(RLIMIT_NPROC, &none);
              std::uint32_t crc = 0;
              return GetFileCrc32(path, crc) && crc == expected;
            }),
            0);
}

}  // namespace
}  // namespace kestrune::testing
