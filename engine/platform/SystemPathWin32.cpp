#include "SystemPathWin32.h"

#include <algorithm>

namespace kestrune::win32 {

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

}  // namespace kestrune::win32
