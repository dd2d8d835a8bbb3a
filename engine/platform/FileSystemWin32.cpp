// FileSystem.h over Win32 calls. Paths arrive as UTF-8 and reach the system as UTF-16; only
// Win32 calls here: the C runtime's file functions of mingw-w64 take 32-bit sizes, translate
// line breaks unless told otherwise and cannot rename over a file.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// windows.h names ReplaceFileW so; here it is the program's own.
#undef ReplaceFile

#include <algorithm>
#include <utility>

#include "FileErrors.h"
#include "FileSystem.h"

// Missing from mingw-w64's headers.
#ifndef ERROR_STOPPED_ON_SYMLINK
#define ERROR_STOPPED_ON_SYMLINK 681L
#endif

namespace kestrune {
namespace {

std::error_code Win32Error(DWORD code) noexcept {
  return {static_cast<int>(code), std::system_category()};
}

std::error_code LastError() noexcept {
  return Win32Error(::GetLastError());
}

// Both mean that another handle's share mode keeps this one out: the program's own code, so
// that the text is the same on every system.
std::error_code InUseOrLastError() noexcept {
  const DWORD code = ::GetLastError();
  if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION) {
    return FileError::InUse;
  }
  return Win32Error(code);
}

// Invalid UTF-8 fails rather than naming some other file.
bool Widen(const std::string& text, std::wstring& wide) noexcept {
  wide.clear();
  if (text.empty()) {
    return true;
  }
  const int size = static_cast<int>(text.size());
  const int length =
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) {
    return false;
  }
  try {
    wide.resize(static_cast<std::size_t>(length));
  } catch (...) {
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(),
                               length) == length;
}

std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) {
    return {};
  }
  const int size = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
  if (length > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  }
  return text;
}

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

// Absolute, with backslashes, "." and ".." resolved, as GetFullPathNameW makes it against the
// current folder; empty (and the last error set) when the path is empty or unusable.
std::wstring FullPath(const std::string& path) noexcept {
  std::wstring wide;
  if (!Widen(path, wide)) {
    return {};
  }
  std::replace(wide.begin(), wide.end(), L'/', L'\\');
  try {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
      const DWORD length =
          ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
      if (length == 0) {
        return {};
      }
      if (length < full.size()) {
        full.resize(length);
        return full;
      }
      full.resize(length);  // too small: length counts the terminating zero
    }
  } catch (...) {
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return {};
  }
}

bool StartsWith(std::wstring_view text, std::wstring_view prefix) noexcept {
  return text.substr(0, prefix.size()) == prefix;
}

// The path handed to the system: a full path, with the prefix that lifts the MAX_PATH limit
// once it is long (the prefix also turns off the system's own parsing, which FullPath did).
std::wstring SystemPath(const std::string& path) noexcept {
  std::wstring full = FullPath(path);
  constexpr std::size_t kShortEnough = MAX_PATH - 12;  // CreateDirectoryW's own limit
  if (full.size() < kShortEnough || StartsWith(full, kLongPrefix) ||
      StartsWith(full, kDevicePrefix)) {
    return full;
  }
  try {
    if (StartsWith(full, L"\\\\")) {
      return std::wstring(kLongUncPrefix) + full.substr(2);
    }
    return std::wstring(kLongPrefix) + full;
  } catch (...) {
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return {};
  }
}

// An empty path never reaches CreateFileW: it would fail with a less telling code.
HANDLE CreateFileAt(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                    DWORD flags) noexcept {
  const std::wstring system_path = SystemPath(path);
  if (system_path.empty()) {
    if (::GetLastError() == ERROR_SUCCESS) {
      ::SetLastError(ERROR_PATH_NOT_FOUND);
    }
    return INVALID_HANDLE_VALUE;
  }
  return ::CreateFileW(system_path.c_str(), access, share, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

// Devices, consoles and pipes are refused before anything reads them, so nothing waits; they
// are not regular files, as Linux's FIFOs and devices are not.
std::error_code RegularFileError(HANDLE handle, bool refuse_links) noexcept {
  const DWORD type = ::GetFileType(handle);
  if (type != FILE_TYPE_DISK) {
    return type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR
               ? LastError()
               : std::error_code(FileError::NotRegularFile);
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) {
    return LastError();
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    return std::make_error_code(std::errc::is_a_directory);
  }
  if (refuse_links && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return Win32Error(ERROR_STOPPED_ON_SYMLINK);
  }
  return {};
}

FileId IdOf(const BY_HANDLE_FILE_INFORMATION& info) noexcept {
  return {info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::error_code IdOfHandle(HANDLE handle, FileId& id) noexcept {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) {
    return LastError();
  }
  id = IdOf(info);
  return {};
}

DWORD AccessFor(OpenMode mode) noexcept {
  return mode == OpenMode::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
}

// Share mode 0 is what makes Exclusive hold: no other handle, in any process, while it is open.
DWORD ShareFor(OpenMode mode) noexcept {
  switch (mode) {
    case OpenMode::Exclusive:
      return 0;
    case OpenMode::SharedReadWrite:
      return FILE_SHARE_READ | FILE_SHARE_WRITE;
    case OpenMode::Read:
      break;
  }
  return FILE_SHARE_READ;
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

NativeFile NativeFile::Open(const std::string& path, OpenMode mode,
                            std::error_code& error) noexcept {
  const HANDLE handle = CreateFileAt(path, AccessFor(mode), ShareFor(mode), OPEN_EXISTING, 0);
  if (handle == INVALID_HANDLE_VALUE) {
    error = InUseOrLastError();
    return {};
  }
  NativeFile file(handle);
  error = RegularFileError(handle, false);
  if (error) {
    return {};
  }
  return file;
}

// The reparse point itself is created or opened, never what it points to, so an existing
// link fails.
NativeFile NativeFile::CreateNew(const std::string& path, std::error_code& error) noexcept {
  const HANDLE handle =
      CreateFileAt(path, GENERIC_WRITE, 0, CREATE_NEW, FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE) {
    error = LastError();
    return {};
  }
  error.clear();
  return NativeFile(handle);
}

NativeFile NativeFile::OpenOrCreate(const std::string& path, std::error_code& error) noexcept {
  const HANDLE handle =
      CreateFileAt(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                   OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE) {
    error = InUseOrLastError();
    return {};
  }
  NativeFile file(handle);
  error = RegularFileError(handle, true);
  if (error) {
    return {};
  }
  return file;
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

std::error_code NativeFile::Sync() noexcept {
  return ::FlushFileBuffers(handle_) ? std::error_code() : LastError();
}

std::error_code NativeFile::Close() noexcept {
  if (handle_ == nullptr) {
    return {};
  }
  const bool closed = ::CloseHandle(std::exchange(handle_, nullptr));
  leased_ = false;
  return closed ? std::error_code() : LastError();
}

// FlushFileBuffers has written the cache through; Windows offers no way to drop it.
void NativeFile::DropCachedRange(std::int64_t, std::int64_t) const noexcept {}

// Windows takes the hint only at open (FILE_FLAG_SEQUENTIAL_SCAN), and reads ahead anyway.
void NativeFile::AdviseSequentialReading() const noexcept {}

// Share mode 0 keeps every other open out for as long as the handle lives.
bool NativeFile::HeldAlone() const noexcept {
  return true;
}

// Attributes only: no handle is opened, so a file that another program holds with share
// mode 0 still exists. A link is followed to what it names.
bool FileExists(const std::string& path) noexcept {
  const std::wstring system_path = SystemPath(path);
  if (system_path.empty() || StartsWith(system_path, kDevicePrefix)) {
    return false;  // NUL, CON, COM1 and the like are devices
  }
  const DWORD attributes = ::GetFileAttributesW(system_path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return true;
  }
  const HANDLE target =
      ::CreateFileW(system_path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (target == INVALID_HANDLE_VALUE) {
    return false;
  }
  const bool regular = !RegularFileError(target, false);
  ::CloseHandle(target);
  return regular;
}

// No access asked: a file that another program holds with share mode 0 can still be named.
std::error_code IdOfPath(const std::string& path, FileId& id) noexcept {
  const std::wstring system_path = SystemPath(path);
  if (system_path.empty()) {
    return ::GetLastError() == ERROR_SUCCESS ? Win32Error(ERROR_PATH_NOT_FOUND) : LastError();
  }
  const HANDLE file =
      ::CreateFileW(system_path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return LastError();
  }
  const std::error_code error = IdOfHandle(file, id);
  ::CloseHandle(file);
  return error;
}

void RemoveFileIfPossible(const std::string& path) noexcept {
  const std::wstring system_path = SystemPath(path);
  if (!system_path.empty()) {
    ::DeleteFileW(system_path.c_str());
  }
}

std::error_code ReplaceFile(const std::string& from, const std::string& to) noexcept {
  const std::wstring system_from = SystemPath(from);
  const std::wstring system_to = SystemPath(to);
  if (system_from.empty() || system_to.empty()) {
    return LastError();
  }
  return ::MoveFileExW(system_from.c_str(), system_to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? std::error_code()
             : InUseOrLastError();
}

// The system's own words, from FormatMessageW: the C++ library of mingw-w64 may take a Win32
// code for an errno value and print the wrong text.
std::string SystemErrorText(const std::error_code& error) {
  if (error.category() != std::system_category()) {
    return TrimErrorText(error.message());
  }
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error.value()), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length == 0 ? std::string() : Narrow(std::wstring(text, length));
  ::LocalFree(text);
  message = TrimErrorText(std::move(message));
  return message.empty() ? "Unknown error " + std::to_string(error.value()) : message;
}

// What the user typed the path as, made whole: no prefix of the system's own.
std::string DisplayPath(const std::string& path) {
  std::wstring full = FullPath(path);
  if (full.empty()) {
    return path;
  }
  if (StartsWith(full, kLongUncPrefix)) {
    full = L"\\\\" + full.substr(kLongUncPrefix.size());
  } else if (StartsWith(full, kLongPrefix)) {
    full.erase(0, kLongPrefix.size());
  }
  return Narrow(full);
}

}  // namespace kestrune

// ---- What a name is, before a command uses it --------------------------------------------

namespace kestrune {
namespace {

std::error_code LookUpFailure(DWORD code) noexcept {
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
    return std::make_error_code(std::errc::no_such_file_or_directory);
  }
  return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ? FileError::InUse
                                                                         : Win32Error(code);
}

// What the handle is: a regular file on a disk, or anything else.
std::error_code KindOfHandle(HANDLE handle, bool refuse_links,
                             BY_HANDLE_FILE_INFORMATION& info) noexcept {
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    return FileError::NotRegularFile;
  }
  if (!::GetFileInformationByHandle(handle, &info)) {
    return LastError();
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (refuse_links && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))) {
    return FileError::NotRegularFile;
  }
  return {};
}

// Opened for its attributes only, shared with everyone, so that a file held with share mode 0
// by another program is still looked up.
std::error_code LookUp(const std::string& path, bool follow_links,
                       BY_HANDLE_FILE_INFORMATION& info) noexcept {
  const std::wstring system_path = SystemPath(path);
  if (system_path.empty()) {
    const DWORD code = ::GetLastError();
    return LookUpFailure(code == ERROR_SUCCESS ? ERROR_PATH_NOT_FOUND : code);
  }
  if (StartsWith(system_path, kDevicePrefix)) {
    return FileError::NotRegularFile;  // NUL, CON, COM1 and the like
  }
  const DWORD flags =
      FILE_FLAG_BACKUP_SEMANTICS | (follow_links ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  const HANDLE handle =
      ::CreateFileW(system_path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return LookUpFailure(::GetLastError());
  }
  const std::error_code error = KindOfHandle(handle, !follow_links, info);
  ::CloseHandle(handle);
  return error;
}

}  // namespace

std::error_code RegularFileAt(const std::string& path) noexcept {
  BY_HANDLE_FILE_INFORMATION info{};
  return LookUp(path, true, info);
}

// Files have owners on Windows too, but a user may write another's file only when its rights
// say so: the link count is what matters here.
std::error_code MayRewriteInPlace(const std::string& path) noexcept {
  BY_HANDLE_FILE_INFORMATION info{};
  if (const std::error_code error = LookUp(path, false, info)) {
    return error;
  }
  return info.nNumberOfLinks > 1 ? FileError::HasOtherNames : std::error_code();
}

}  // namespace kestrune
