#pragma once

#include <cstdint>
#include <optional>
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
// `pass_check`, when given, receives the check of the pass that the checksum file records,
// but only when the file Matched: only then is the record known to be this file's, and a pass
// refused by it surely wrong. A stale checksum file, one the user went on past, never refuses
// the right pass.
ChecksumResult CompareWithChecksumFile(const std::string& path, Interaction& interaction,
                                       std::optional<std::uint32_t>* pass_check = nullptr);

}  // namespace kestrune
