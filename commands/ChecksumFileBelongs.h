// The check made right before a checksum file is replaced (Protect) or removed (Unprotect).
#pragma once

#include <string>

#include "FileState.h"

namespace kestrune {

// Whether `path` still names the file that the command has just changed, so that its checksum
// file may be replaced or removed: a name that another program moved another file onto
// meanwhile must keep that file's checksum file.
//
// TO BE WIRED TO FILE IDENTITY: this should compare the identity of the file that the command
// changed with the one `path` names now. Until the platform layer tells files apart, it asks
// only that `path` names a regular file whose trailer is `changed_to` (Protected after Protect,
// Released after Unprotect): what the change left there.
bool ChecksumFileBelongsTo(const std::string& path, FileKind changed_to);

}  // namespace kestrune
