// NativeFile over Win32 calls: only Win32 calls here, for the C runtime's file functions of
// mingw-w64 take 32-bit sizes, translate line breaks unless told otherwise and cannot rename
// over a file.
#include <algorithm>
#include <utility>

#include "SystemPathWin32.h"

namespace kestrune {
namespace {

using namespace win32;

DWORD AccessFor(OpenMode mode) noexcept {
  return mode == OpenMode::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
}

// Share mode 0 is what makes Exclusive hold: no other handle, in any process, while it is open.
DWORD ShareFor(OpenMode mode) noexcept {
  switch (mode) {
    case OpenMode::Exclusive:
      return 0;
    case OpenMode::SharedReadWrite:
    case OpenMode::SharedRead:
      return FILE_SHARE_READ | FILE_SHARE_WRITE;
    case OpenMode::Read:
      break;
  }
  return FILE_SHARE_READ;
}

// SharedRead asks for write access first, which it never uses, so that a handle that keeps
// writers out (another Kestrune's share mode 0, a program writing the file that shares reading
// only) keeps it out too, as Linux's lock does; where the user may not write the file (the
// read-only attribute, an ACL, a read-only volume), reading alone is asked for.
HANDLE OpenExisting(const std::string& path, OpenMode mode) noexcept {
  const HANDLE handle = CreateFileAt(path, AccessFor(mode), ShareFor(mode), OPEN_EXISTING, 0);
  if (handle != INVALID_HANDLE_VALUE || mode != OpenMode::SharedRead) {
    return handle;
  }
  if (const DWORD code = ::GetLastError();
      code != ERROR_ACCESS_DENIED && code != ERROR_WRITE_PROTECT) {
    return handle;
  }
  return CreateFileAt(path, GENERIC_READ, ShareFor(mode), OPEN_EXISTING, 0);
}

OVERLAPPED At(std::int64_t offset) noexcept {
  OVERLAPPED at{};
  const auto position = static_cast<std::uint64_t>(offset);
  at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(position >> 32);
  return at;
}

// One call moves at most this much, so that the count fits a DWORD.
constexpr std::size_t kLargestCall = std::size_t{1} << 30;

DWORD ChunkOf(std::size_t left) noexcept {
  return static_cast<DWORD>(std::min(left, kLargestCall));
}

}  // namespace

NativeFile::NativeFile(NativeFile&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      leased_(std::exchange(other.leased_, false)) {}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    leased_ = std::exchange(other.leased_, false);
  }
  return *this;
}

std::error_code NativeFile::Open(const std::string& path, OpenMode mode,
                                 NativeFile& file) noexcept {
  file = NativeFile();
  const HANDLE handle = OpenExisting(path, mode);
  if (handle == INVALID_HANDLE_VALUE) {
    return InUseOrLastError();
  }
  NativeFile opened(handle);  // closed again on failure
  const std::error_code error = RegularFileError(handle, false);
  if (!error) {
    file = std::move(opened);
  }
  return error;
}

// The reparse point itself is created or opened, never what it points to, so an existing
// link fails.
std::error_code NativeFile::CreateNew(const std::string& path, NativeFile& file) noexcept {
  file = NativeFile();
  const HANDLE handle =
      CreateFileAt(path, GENERIC_WRITE, 0, CREATE_NEW, FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE) {
    // The generic code, which callers compare with: Windows' own maps to it on no library.
    const DWORD code = ::GetLastError();
    return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS
               ? std::make_error_code(std::errc::file_exists)
               : Win32Error(code);
  }
  file = NativeFile(handle);
  return {};
}

bool NativeFile::IsOpen() const noexcept {
  return handle_ != nullptr;
}

std::error_code NativeFile::Size(std::int64_t& size) const noexcept {
  LARGE_INTEGER length{};
  if (!::GetFileSizeEx(handle_, &length)) {
    return LastError();
  }
  size = length.QuadPart;
  return {};
}

// Files have owners on Windows too, but a user may write another's file only when its rights
// say so: the link count is what matters here.
std::error_code NativeFile::MayRewrite() const noexcept {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle_, &info)) {
    return LastError();
  }
  if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) {
    return FileError::NotRegularFile;
  }
  return info.nNumberOfLinks > 1 ? FileError::HasOtherNames : std::error_code();
}

std::error_code NativeFile::Id(FileId& id) const noexcept {
  return IdOfHandle(handle_, id);
}

std::error_code NativeFile::ReadAt(std::int64_t offset, void* buffer, std::size_t count,
                                   std::size_t& done) const noexcept {
  auto* bytes = static_cast<char*>(buffer);
  done = 0;
  while (done < count) {
    OVERLAPPED at = At(offset + static_cast<std::int64_t>(done));
    DWORD n = 0;
    if (!::ReadFile(handle_, bytes + done, ChunkOf(count - done), &n, &at)) {
      // A positioned read at or past the end of a synchronous handle fails with this code.
      return ::GetLastError() == ERROR_HANDLE_EOF ? std::error_code() : LastError();
    }
    if (n == 0) {
      break;  // the end of the file
    }
    done += n;
  }
  return {};
}

std::error_code NativeFile::WriteAt(std::int64_t offset, const void* buffer, std::size_t count,
                                    std::size_t& done) noexcept {
  const auto* bytes = static_cast<const char*>(buffer);
  done = 0;
  while (done < count) {
    OVERLAPPED at = At(offset + static_cast<std::int64_t>(done));
    DWORD n = 0;
    if (!::WriteFile(handle_, bytes + done, ChunkOf(count - done), &n, &at)) {
      return LastError();
    }
    if (n == 0) {
      return Win32Error(ERROR_DISK_FULL);
    }
    done += n;
  }
  return {};
}

std::error_code NativeFile::Truncate(std::int64_t size) noexcept {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = size;
  if (!::SetFileInformationByHandle(handle_, FileEndOfFileInfo, &end, sizeof end)) {
    return LastError();
  }
  return {};
}

// A file created in a folder takes the rights that the folder passes on, as the one it
// replaces did unless someone gave it rights of its own.
std::error_code NativeFile::TakeAccessOf(const NativeFile&) noexcept {
  return {};
}

std::error_code NativeFile::Sync() noexcept {
  return ::FlushFileBuffers(handle_) ? std::error_code() : LastError();
}

// Windows has no sync of the data alone.
std::error_code NativeFile::DataSync() noexcept {
  return Sync();
}

std::error_code NativeFile::Close() noexcept {
  if (handle_ == nullptr) {
    return {};
  }
  const bool closed = ::CloseHandle(std::exchange(handle_, nullptr));
  leased_ = false;
  return closed ? std::error_code() : LastError();
}

// On Windows the read-back after Sync comes from the system's file cache, which
// FlushFileBuffers has written through to the disk, not from the disk itself: Windows offers no
// call that drops a file's cached range, and a second handle that bypasses the cache
// (FILE_FLAG_NO_BUFFERING) cannot be opened while share mode 0 holds the file. A device that
// acknowledges a write and loses it is therefore not seen there.
std::error_code NativeFile::ReadFromDiskAt(std::int64_t offset, void* buffer, std::size_t count,
                                           std::size_t& done) const noexcept {
  return ReadAt(offset, buffer, count, done);
}

// Windows takes the hint only at open (FILE_FLAG_SEQUENTIAL_SCAN), and reads ahead anyway.
void NativeFile::AdviseSequentialReading() const noexcept {}

// Share mode 0 keeps every other open out for as long as the handle lives.
bool NativeFile::HeldAlone() const noexcept {
  return true;
}

}  // namespace kestrune
