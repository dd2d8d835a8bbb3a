// The checksum of a protected file, recorded in its checksum file: the last step of Protect
// with a checksum, and all of `checksum`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "FileIdentity.h"
#include "Interaction.h"
#include "Outcome.h"

namespace kestrune {

// Calling sequence: once the file at `path` is protected and closed (its change on disk),
// with `file` the file that was changed, and `pass_check` the check of the pass taken of its
// plain blocks before the change (PassCheck.h), or nothing where they are not known (the
// `checksum` command: the check of a record the file still matches is kept, and otherwise only
// the checksum line is written).
//
// It computes the checksum of the file as it lies on disk, with its progress reported to the
// interaction, shows it, reads what has the checksum file's name and writes the checksum
// file: created where nothing had the name, or replacing the Kestrune checksum file that was
// read there (SaveLines, ChecksumFile.h). It takes no lock.
//
// Guarantee: the checksum file's name ends holding what it held or the whole new record,
// never a mix and never a temporary beside it; no file but Kestrune's own checksum file is
// replaced. Left alone, said to the interaction, and returned: a checksum file that Kestrune
// did not write (NotKestrunes), something that is no regular file (NotRegular), a path that
// no longer names `file` (FileReplaced), a name that another program took meanwhile
// (ChangedMeanwhile). Otherwise Recorded, or what kept the checksum from being computed
// (Unavailable, TooLarge, Cancelled).
//
// Errors: a checksum file that cannot be read or written throws a
// ChecksumFileNotWrittenError, which says that the file is protected; the temporary is
// removed by then. Signals that would end the process are held while the checksum file's
// folder changes.
ChecksumResult RecordChecksum(Interaction& interaction, const std::string& path, const FileId& file,
                              std::optional<std::uint32_t> pass_check = std::nullopt);

}  // namespace kestrune
