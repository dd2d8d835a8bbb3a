// Folders.h and NativeFile::Birth over Linux's calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "BirthTime.h"
#include "FileSystem.h"
#include "Folders.h"

namespace kestrune {
namespace {

// Folders are made outermost first and removed innermost first; the list `made` links the two, so
// a creation that fails midway can undo what it added. Failures are read from errno before any
// other system call can overwrite it. Listing a folder and looking up the state folder report no
// error, only fewer or no results.
std::error_code LastError() noexcept {
  return {errno, std::system_category()};
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

std::error_code NativeFile::Birth(FileBirth& birth) const noexcept {
  struct statx info {};
  if (::statx(handle_, "", AT_EMPTY_PATH, STATX_BTIME, &info) != 0) {
    if (errno == ENOSYS || errno == EINVAL) {
      birth = {};
      return {};
    }
    return LastError();
  }
  birth = {};
  // statx succeeds even where the file system records no birth time; only the returned mask tells
  // whether stx_btime was filled.
  if ((info.stx_mask & STATX_BTIME) != 0) {
    birth = {true, info.stx_btime.tv_sec, info.stx_btime.tv_nsec};
  }
  return {};
}

std::string UserStateFolder() {
  const std::string state = Environment("XDG_STATE_HOME");
  if (!state.empty() && state.front() == '/') {
    return state + "/kestrune";
  }
  const std::string home = Environment("HOME");
  if (home.empty()) {
    return {};
  }
  return home + "/.local/state/kestrune";
}

std::error_code MakePrivateFolder(const std::string& path, std::vector<std::string>& made) {
  // The recursive call below clears the list too, but before anything is added. With only /a
  // present, /a/b/c gives {/a/b, /a/b/c}.
  made.clear();
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    return S_ISDIR(info.st_mode) ? std::error_code()
                                 : std::make_error_code(std::errc::not_a_directory);
  }
  const std::string parent = FolderOf(path);
  // The recursion ends at the root, which is its own parent, and at a bare name, whose parent is
  // ".".
  if (parent != path && parent != "." && ::stat(parent.c_str(), &info) != 0) {
    if (const std::error_code error = MakePrivateFolder(parent, made)) {
      return error;
    }
  }
  if (::mkdir(path.c_str(), 0700) != 0) {
    // The folder stays out of `made`, so this run's cleanup does not claim it.
    if (errno == EEXIST) {  // another run made it meanwhile
      return {};
    }
    const std::error_code error = LastError();
    RemoveMadeFolders(made);
    made.clear();
    return error;
  }
  made.push_back(path);
  // The new folder's name must be on disk for a record synced in it to be found after a crash.
  SyncFolder(parent);
  return {};
}

// The removal need not reach the disk: an empty folder that a crash brings back is removed by
// the next run (RemoveStateFolderIfEmpty), and one sync fewer keeps a change's cost down.
void RemoveMadeFolders(const std::vector<std::string>& made) noexcept {
  for (auto folder = made.rbegin(); folder != made.rend(); ++folder) {
    // Once a folder stays, those above it are not empty either, so going on would be pointless.
    if (::rmdir(folder->c_str()) != 0) {
      return;
    }
  }
}

std::error_code SyncFolder(const std::string& path) noexcept {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return {};
  }
  std::error_code error;
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    error = LastError();
  }
  ::close(fd);
  return error;
}

std::error_code MakeOwnerOnly(const std::string& path) noexcept {
  return ::chmod(path.c_str(), 0600) == 0 ? std::error_code() : LastError();
}

std::error_code RemoveFile(const std::string& path) noexcept {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return LastError();
  }
  return {};
}

std::vector<std::string> FileNamesIn(const std::string& path) {
  std::vector<std::string> names;
  std::error_code error;
  // A failure midway ends the loop and keeps the names gathered so far.
  for (std::filesystem::directory_iterator entry(path, error), end; !error && entry != end;
       entry.increment(error)) {
    // A separate error, so that an entry whose kind cannot be read is skipped without ending the
    // listing. Links are followed: one to a regular file counts.
    std::error_code kind_error;
    if (entry->is_regular_file(kind_error)) {
      names.push_back(entry->path().filename().string());
    }
  }
  return names;
}

std::string FolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? std::string(".") : folder;
}

std::string LastNameOf(const std::string& path) {
  // Empty when `path` ends in a separator: "a/b/" has no last name.
  return std::filesystem::path(path).filename().string();
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  // An absolute `name` replaces `folder` altogether: "/x" and "/y" give "/y".
  return (std::filesystem::path(folder) / name).string();
}

}  // namespace kestrune
