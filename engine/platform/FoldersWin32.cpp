// Folders.h and NativeFile::Birth over Win32 calls.
#include <cstdlib>
#include <filesystem>

#include "BirthTime.h"
#include "FileSystem.h"
#include "Folders.h"
#include "SystemPathWin32.h"

namespace kestrune {

using namespace win32;

// Not known: the volume serial and file index tell the file alone. NTFS's index holds a
// sequence number that changes whenever its record is given to a new file, so a later file
// never has a former one's index; the creation time, which other programs may set, and which
// Wine gives as the inode's change time (it moves with every write), would make the file's own
// change look like another file's.
std::error_code NativeFile::Birth(FileBirth& birth) const noexcept {
  birth = {};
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
  // A missing folder above is made first, as on Linux: %LOCALAPPDATA% of a profile never
  // logged on to, or one the user removed, is not there yet.
  const std::string parent = FolderOf(path);
  if (parent != path && parent != "." &&
      ::GetFileAttributesW(SystemPath(parent).c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (const std::error_code error = MakePrivateFolder(parent, made)) {
      return error;
    }
  }
  if (!::CreateDirectoryW(wide.c_str(), nullptr)) {  // the profile's folder is the user's own
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {  // another run made it meanwhile
      return {};
    }
    const std::error_code error = LastError();
    RemoveMadeFolders(made);
    made.clear();
    return error;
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
