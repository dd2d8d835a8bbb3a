// Devices, pipes, folders and the read-only attribute on Windows.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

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

// The checksum is read with a handle that could write, as on Linux.
TEST(GetFileCrc32OnWindows, FalseForReadOnlyFile) {
  TempDir dir;
  const std::string path = dir.Path("readonly");
  WriteFile(path, PatternBytes(100));
  ASSERT_TRUE(::SetFileAttributesW(FsPath(path).c_str(), FILE_ATTRIBUTE_READONLY));
  ExpectNoChecksum(path);
}

}  // namespace
}  // namespace kestrune::testing
