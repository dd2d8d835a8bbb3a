// What a name is, looked up on Windows by path: existence, identity, kind, removal, renaming,
// and the texts that name paths and errors.
#include <string>
#include <system_error>
#include <utility>

#include "FileErrors.h"
#include "SystemPathWin32.h"

namespace kestrune {

using namespace win32;

// No access asked: a file that another program holds with share mode 0 can still be named.
std::optional<FileId> IdOfPath(const std::string& path) noexcept {
  const std::wstring system_path = SystemPath(path);
  if (system_path.empty()) {
    return std::nullopt;
  }
  const HANDLE file =
      ::CreateFileW(system_path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  FileId id;
  const std::error_code error = IdOfHandle(file, id);
  ::CloseHandle(file);
  if (error) {
    return std::nullopt;
  }
  return id;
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

namespace {

bool NameExistsCode(DWORD code) noexcept {
  return code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS;
}

std::error_code RequireSameFile(const std::string& path, const FileId& expected) noexcept {
  if (IdOfPath(path) != expected) {
    return FileError::MovedOrReplaced;
  }
  return {};
}

// The file itself, not a link to it, opened to be removed; no other program may rename or
// remove it while the handle lives (no FILE_SHARE_DELETE).
HANDLE OpenToRemove(const std::wstring& system_path) noexcept {
  return ::CreateFileW(system_path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

std::error_code RemoveByHandle(HANDLE file, const FileId& expected) noexcept {
  FileId now;
  if (const std::error_code error = IdOfHandle(file, now)) {
    return error;
  }
  if (now != expected) {
    return FileError::MovedOrReplaced;
  }
  FILE_DISPOSITION_INFO remove{};
  remove.DeleteFile = TRUE;
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove)
             ? std::error_code()
             : LastError();
}

}  // namespace

std::error_code MoveToFreeName(const std::string& from, const std::string& to) noexcept {
  const std::wstring system_from = SystemPath(from);
  const std::wstring system_to = SystemPath(to);
  if (system_from.empty() || system_to.empty()) {
    return LastError();
  }
  if (::MoveFileExW(system_from.c_str(), system_to.c_str(), MOVEFILE_WRITE_THROUGH)) {
    return {};
  }
  const DWORD code = ::GetLastError();
  return NameExistsCode(code) ? std::make_error_code(std::errc::file_exists) : Win32Error(code);
}

// MoveFileExW replaces by name only: the name is looked at right before, and the window that
// remains is the few instructions between that look and the move. Holding the old file open
// against renaming would keep the move itself out, so no smaller window exists.
std::error_code ReplaceSameFile(const std::string& from, const std::string& to,
                                const FileId& expected) noexcept {
  if (const std::error_code changed = RequireSameFile(to, expected)) {
    return changed;
  }
  return ReplaceFile(from, to);
}

// A file is removed through a handle that keeps every other program from renaming it away,
// and only once that handle is known to be the expected file: no window at all. A link is
// removed by name after a look at what it leads to, as on Linux. Windows has no sync of a
// folder's names: the removal reaches the disk as the file system writes its own records.
std::error_code RemoveSameFile(const std::string& path, const FileId& expected) noexcept {
  const std::wstring system_path = SystemPath(path);
  if (system_path.empty()) {
    return LastError();
  }
  const DWORD attributes = ::GetFileAttributesW(system_path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    if (const std::error_code changed = RequireSameFile(path, expected)) {
      return changed;
    }
    return ::DeleteFileW(system_path.c_str()) ? std::error_code() : LastError();
  }
  const HANDLE file = OpenToRemove(system_path);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND
               ? std::error_code(FileError::MovedOrReplaced)
               : InUseOrLastError();
  }
  const std::error_code error = RemoveByHandle(file, expected);
  ::CloseHandle(file);
  return error;
}

// The attributes of the name itself: a link is not followed.
std::error_code NameIsFree(const std::string& path) noexcept {
  const std::wstring system_path = SystemPath(path);
  if (system_path.empty()) {
    return LastError();
  }
  if (::GetFileAttributesW(system_path.c_str()) != INVALID_FILE_ATTRIBUTES) {
    return std::make_error_code(std::errc::file_exists);
  }
  const DWORD code = ::GetLastError();
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? std::error_code()
                                                                      : Win32Error(code);
}

namespace {

// Windows 10's "An operation is not supported on a directory", which mingw-w64 does not name.
constexpr DWORD kDirectoryNotSupported = 336;

// The Win32 code that says what a generic code the program makes itself says, so that its
// text is the system's too, as every other text of Windows is; 0 where there is none.
DWORD Win32CodeOf(const std::error_code& error) {
  if (error.category() != std::generic_category()) {
    return 0;
  }
  switch (static_cast<std::errc>(error.value())) {
    case std::errc::no_such_file_or_directory:
      return ERROR_FILE_NOT_FOUND;
    case std::errc::file_exists:
      return ERROR_FILE_EXISTS;
    case std::errc::is_a_directory:
      return kDirectoryNotSupported;
    case std::errc::not_enough_memory:
      return ERROR_NOT_ENOUGH_MEMORY;
    case std::errc::io_error:
      return ERROR_IO_DEVICE;
    case std::errc::file_too_large:
      return ERROR_FILE_TOO_LARGE;
    case std::errc::permission_denied:
      return ERROR_ACCESS_DENIED;
    case std::errc::no_space_on_device:
      return ERROR_DISK_FULL;
    case std::errc::invalid_argument:
      return ERROR_INVALID_PARAMETER;
    default:
      return 0;
  }
}

// The system's text for a Win32 code, trimmed; empty when it has none.
std::string FormattedMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length == 0 ? std::string() : Narrow(std::wstring(text, length));
  ::LocalFree(text);
  return TrimErrorText(std::move(message));
}

}  // namespace

// The system's own words, from FormatMessageW, for its own codes and for the generic codes
// that say the same: the C++ library of mingw-w64 may take a Win32 code for an errno value and
// print the wrong text, and the C library's words ("No such file or directory") are not
// Windows'. The program's own codes keep their texts.
std::string SystemErrorText(const std::error_code& error) {
  if (error.category() == std::system_category()) {
    const std::string message = FormattedMessage(static_cast<DWORD>(error.value()));
    return message.empty() ? "Unknown error " + std::to_string(error.value()) : message;
  }
  if (const DWORD code = Win32CodeOf(error); code != 0) {
    if (std::string message = FormattedMessage(code); !message.empty()) {
      return message;
    }
  }
  return TrimErrorText(error.message());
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

// ---- What a name is, before a command uses it --------------------------------------------

namespace {

// A name that no Windows file can have (a wildcard that matched nothing, a "<" or a ":" where
// none may stand) names no file, as a missing one does.
std::error_code LookUpFailure(DWORD code) noexcept {
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME) {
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
