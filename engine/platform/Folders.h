// The folder calls that a record of a change needs: where the user's state lives, a private
// folder made and removed again, a folder's names made durable, and what a folder holds.
// One source per system implements them (FoldersLinux.cpp, FoldersWin32.cpp). Nothing here
// throws: failures come back as the system's std::error_code.
#pragma once

#include <string>
#include <system_error>
#include <vector>

namespace kestrune {

// The folder for the program's state that outlives a run: $XDG_STATE_HOME/kestrune (an
// absolute $XDG_STATE_HOME only), else $HOME/.local/state/kestrune on Linux;
// %LOCALAPPDATA%\Kestrune on Windows. Empty when the environment names no home at all.
std::string UserStateFolder();

// Makes the folder `path` and any missing folder above it, each readable only by the user
// (mode 0700 on Linux), and has the new names on disk. `made` lists, outermost first, the
// folders that this call made, for RemoveMadeFolders; an existing folder is no failure.
std::error_code MakePrivateFolder(const std::string& path, std::vector<std::string>& made);

// Removes, innermost first, those of `made` that are empty; stops at the first that is not
// empty or cannot be removed. The removal is not synced. Reports nothing.
void RemoveMadeFolders(const std::vector<std::string>& made) noexcept;

// Has the names in the folder `path` (a file made, renamed or removed there) on disk. A file
// system that cannot sync a folder (EINVAL), or a folder that cannot be opened for it, keeps
// its names as it does: that is no failure (Windows has no such sync: nothing to do).
std::error_code SyncFolder(const std::string& path) noexcept;

// Makes the file `path` readable and writable by its owner only (mode 0600 on Linux; on
// Windows the profile's folder already keeps it the user's).
std::error_code MakeOwnerOnly(const std::string& path) noexcept;

// Removes the file `path`; a file that is not there is no failure.
std::error_code RemoveFile(const std::string& path) noexcept;

// The names of the regular files in the folder `path`, without the folder; none when it cannot
// be read.
std::vector<std::string> FileNamesIn(const std::string& path);

// The folder that holds `path`: "." for a bare name.
std::string FolderOf(const std::string& path);

// The last part of `path`.
std::string LastNameOf(const std::string& path);

// `folder` and `name` joined with the system's separator.
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace kestrune
