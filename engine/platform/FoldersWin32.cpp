// Folders.h and NativeFile::Birth over Win32 calls.
#include <cstdlib>
#include <filesystem>

#include "BirthTime.h"
#include "FileSystem.h"
#include "Folders.h"
#include "SystemPathWin32.h"

namespace kestrune {

using namespace win32;

std::error_code NativeFile::Birth(FileBirth& birth) const noexcept {
  FILETIME created{};
  if (!::GetFileTime(handle_, &created, nullptr, nullptr)) {
    return LastError();
  }
  const std::uint64_t ticks =
      (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
  birth = {ticks != 0, static_cast<std::int64_t>(ticks / 10000000),
           static_cast<std::uint32_t>(ticks % 10000000) * 100};
  return {};
}

std::string UserStateFolder() {
  const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
  if (local == nullptr || *local == L'\0') {
    return {};
  }
  return Narrow(std::wstring(local) + L"\\Kestrune");
}

std::error_code MakePrivateFolder(const std::string& path, std::vector<std::string>& made) {
  made.clear();
  const std::wstring wide = SystemPath(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
               ? std::error_code()
               : std::make_error_code(std::errc::not_a_directory);
  }
  if (!::CreateDirectoryW(wide.c_str(), nullptr)) {  // the profile's folder is the user's own
    return ::GetLastError() == ERROR_ALREADY_EXISTS ? std::error_code() : LastError();
  }
  made.push_back(path);
  return {};
}

void RemoveMadeFolders(const std::vector<std::string>& made) noexcept {
  for (auto folder = made.rbegin(); folder != made.rend(); ++folder) {
    if (!::RemoveDirectoryW(SystemPath(*folder).c_str())) {
      return;
    }
  }
}

std::error_code SyncFolder(const std::string&) noexcept {
  return {};  // NTFS journals its names: a flushed file's name is on disk with it
}

std::error_code MakeOwnerOnly(const std::string&) noexcept {
  return {};
}

std::error_code RemoveFile(const std::string& path) noexcept {
  if (!::DeleteFileW(SystemPath(path).c_str())) {
    const DWORD code = ::GetLastError();
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
      return Win32Error(code);
    }
  }
  return {};
}

std::vector<std::string> FileNamesIn(const std::string& path) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(SystemPath(path), error), end;
       !error && entry != end; entry.increment(error)) {
    std::error_code kind_error;
    if (entry->is_regular_file(kind_error)) {
      names.push_back(Narrow(entry->path().filename().wstring()));
    }
  }
  return names;
}

std::string FolderOf(const std::string& path) {
  std::wstring wide;
  Widen(path, wide);
  const std::wstring folder = std::filesystem::path(wide).parent_path().wstring();
  return folder.empty() ? std::string(".") : Narrow(folder);
}

std::string LastNameOf(const std::string& path) {
  std::wstring wide;
  Widen(path, wide);
  return Narrow(std::filesystem::path(wide).filename().wstring());
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  std::wstring wide_folder;
  std::wstring wide_name;
  Widen(folder, wide_folder);
  Widen(name, wide_name);
  return Narrow((std::filesystem::path(wide_folder) / wide_name).wstring());
}

}  // namespace kestrune
