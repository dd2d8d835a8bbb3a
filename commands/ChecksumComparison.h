#pragma once

#include <string>

#include "Interaction.h"
#include "Outcome.h"

namespace kestrune {

// The comparison of the file with its checksum file, as Unprotect makes it before its
// questions and Status makes it alone: nothing is asked and nothing is said. It shows the
// checksum file's lines and the checksum computed. None when there is no checksum file;
// NotKestrunes, with nothing read into the lines or computed, when the checksum file is not
// Kestrune's; otherwise Matched, Differed, Unavailable, TooLarge or Cancelled. Throws
// FileOpenError or StreamReadError when the checksum file cannot be read.
ChecksumResult CompareWithChecksumFile(const std::string& path, Interaction& interaction);

}  // namespace kestrune
