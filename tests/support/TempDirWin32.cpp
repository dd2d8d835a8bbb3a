// The temporary folder and sparse files over Win32 calls.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <winioctl.h>

#include <random>
#include <stdexcept>

#include "TempDir.h"

namespace kestrune::testing {

TempDir::TempDir() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate =
        std::filesystem::temp_directory_path() / ("kestrune-test-" + std::to_string(random()));
    if (::CreateDirectoryW(candidate.c_str(), nullptr)) {
      root_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

// A read-only file cannot be deleted on Windows: the attribute goes first.
TempDir::~TempDir() {
  std::error_code ignored;
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    ::SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  std::filesystem::remove_all(root_, ignored);
}

// The file is marked sparse before it is made long, so that the length takes no room on NTFS.
void MakeSparseFile(const std::string& path, std::int64_t size, const ByteVector& head) {
  const HANDLE file = ::CreateFileW(FsPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    throw std::runtime_error("cannot make sparse file " + path);
  }
  DWORD ignored = 0;
  ::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = size;
  bool ok = ::SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end);
  if (ok && !head.empty()) {
    OVERLAPPED at{};
    DWORD written = 0;
    ok = ::WriteFile(file, head.data(), static_cast<DWORD>(head.size()), &written, &at) &&
         written == head.size();
  }
  ::CloseHandle(file);
  if (!ok) {
    throw std::runtime_error("cannot make sparse file " + path);
  }
}

}  // namespace kestrune::testing
