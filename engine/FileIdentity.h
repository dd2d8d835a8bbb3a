// Whether a name still names the file it named: for the commands, which hold a name across a
// question or a checksum and must not act on another file that was moved onto it meanwhile.
#pragma once

#include <string>

#include "platform/FileId.h"  // FileId and IdOfPath, handed to the layers above

namespace kestrune {

// Return true if `path` names the file `id` now; otherwise false (another file or none).
bool StillNames(const std::string& path, const FileId& id) noexcept;

}  // namespace kestrune
