// Whether a name still names the file it named: for the commands, which hold a name across a
// question or a checksum and must not act on another file that was moved onto it meanwhile.
#pragma once

#include <optional>
#include <string>

#include "FileSystem.h"

namespace kestrune {

// Which file `path` names now (links followed); nothing when it names none or cannot be asked.
std::optional<FileId> IdentityOf(const std::string& path) noexcept;

// Whether `path` names the file `id` now; false when it names another file or none.
bool StillNames(const std::string& path, const FileId& id) noexcept;

}  // namespace kestrune
