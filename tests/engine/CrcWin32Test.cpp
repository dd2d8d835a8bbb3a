// Devices, pipes, folders and the read-only attribute on Windows.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>

#include "CRC.h"
#include "NoChecksum.h"
#include "TempDir.h"

namespace kestrune::testing {
namespace {

TEST(GetFileCrc32OnWindows, FalseForWhatCannotBeOpenedOrIsNoFile) {
  TempDir dir;
  std::filesystem::create_directory(FsPath(dir.Path("folder")));
  const std::string pipe = "\\\\.\\pipe\\kestrune-crc-" + std::to_string(::GetCurrentProcessId());
  const HANDLE server = ::CreateNamedPipeW(FsPath(pipe).c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE,
                                           4, 4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  ExpectNoChecksum(dir.Path("missing"));
  ExpectNoChecksum(dir.Path("folder"));
  ExpectNoChecksum(pipe);  // must not wait for a writer
  ExpectNoChecksum("NUL");
  ::CloseHandle(server);
}

// Reading needs no write permission, as on Linux: the read-only attribute does not keep the
// checksum out.
TEST(GetFileCrc32OnWindows, TrueForReadOnlyFile) {
  TempDir dir;
  const std::string path = dir.Path("readonly");
  const ByteVector data = PatternBytes(100);
  WriteFile(path, data);
  ASSERT_TRUE(::SetFileAttributesW(FsPath(path).c_str(), FILE_ATTRIBUTE_READONLY));
  std::uint32_t crc = 0;
  EXPECT_TRUE(GetFileCrc32(path, crc));
  EXPECT_EQ(crc, static_cast<std::uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size()))));
  ::SetFileAttributesW(FsPath(path).c_str(), FILE_ATTRIBUTE_NORMAL);  // for the folder's removal
}

}  // namespace
}  // namespace kestrune::testing
