// Shared by the Windows sources of the platform layer; not for use above it. Paths arrive as
// UTF-8 and reach the system as UTF-16, made whole and, once long, with the prefix that lifts
// the MAX_PATH limit; the system's error codes become std::error_code.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// windows.h names ReplaceFileW so; in the platform layer it is the program's own.
#undef ReplaceFile

#include <string>
#include <string_view>
#include <system_error>

#include "FileSystem.h"

// Missing from mingw-w64's headers.
#ifndef ERROR_STOPPED_ON_SYMLINK
#define ERROR_STOPPED_ON_SYMLINK 681L
#endif

namespace kestrune::win32 {

inline constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
inline constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";
inline constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

std::error_code Win32Error(DWORD code) noexcept;
std::error_code LastError() noexcept;
// Both sharing codes mean that another handle's share mode keeps this one out: the program's
// own code, so that the text is the same on every system.
std::error_code InUseOrLastError() noexcept;

// Invalid UTF-8 fails rather than naming some other file.
bool Widen(const std::string& text, std::wstring& wide) noexcept;
std::string Narrow(const std::wstring& wide);

// Absolute, with backslashes, "." and ".." resolved, as GetFullPathNameW makes it against the
// current folder; empty (and the last error set) when the path is empty or unusable.
std::wstring FullPath(const std::string& path) noexcept;
bool StartsWith(std::wstring_view text, std::wstring_view prefix) noexcept;
// The path handed to the system: a full path, with the long prefix once it is long.
std::wstring SystemPath(const std::string& path) noexcept;
// CreateFileW on SystemPath; an empty path fails as a path not found.
HANDLE CreateFileAt(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                    DWORD flags) noexcept;

// Clear for a regular file on a disk; EISDIR for a folder; FileError::NotRegularFile for a
// device, a console or a pipe, refused before anything reads them so that nothing waits; with
// `refuse_links`, a reparse point fails as a link.
std::error_code RegularFileError(HANDLE handle, bool refuse_links) noexcept;
std::error_code IdOfHandle(HANDLE handle, FileId& id) noexcept;

}  // namespace kestrune::win32
