// The checksum of a protected file, recorded in its checksum file: the last step of Protect
// with a checksum, and all of `checksum`.
#pragma once

#include <string>

#include "FileIdentity.h"
#include "Interaction.h"
#include "Outcome.h"

namespace kestrune {

// Computes the checksum of the protected file at `path` as it lies on disk, with its progress
// reported to the interaction, and writes it to the checksum file, unless one is there that
// Kestrune did not write or the path no longer names `file` (both said, and left alone). Takes
// no lock. Recorded, or what kept it from being recorded; a checksum file that cannot be read
// or written throws a ChecksumFileNotWrittenError, which says that the file is protected.
ChecksumResult RecordChecksum(Interaction& interaction, const std::string& path,
                              const FileIdentity& file);

}  // namespace kestrune
