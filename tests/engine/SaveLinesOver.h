// The engine tests' way of writing a checksum file: over whatever file the name names now, as
// a command does after reading it, or as a new file where it names none.
#pragma once

#include <string>
#include <vector>

#include "ChecksumFile.h"
#include "FileIdentity.h"

namespace kestrune::testing {

inline SaveResult SaveLinesOver(const std::string& path, const std::vector<std::string>& lines) {
  return SaveLines(path, lines, IdOfPath(path));
}

}  // namespace kestrune::testing
