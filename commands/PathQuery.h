// What a front end may ask about a path before it runs a command on it. Paths are UTF-8.
#pragma once

#include <optional>
#include <string>

#include "FileIdentity.h"  // IdOfPath, so that two names of one file can be told

namespace kestrune {

// Whether `path` names an existing regular file (links followed), one a command could take:
// not a folder, a FIFO, a device or a dangling link.
bool NamesExistingFile(const std::string& path);

}  // namespace kestrune
