#include "ChecksumStep.h"

#include "ChecksumFile.h"
#include "ChecksumRecord.h"
#include "ChecksumWithProgress.h"
#include "Errors.h"
#include "Messages.h"

namespace kestrune {
namespace {

ChecksumResult NotComputed(FileCrcStatus status) {
  switch (status) {
    case FileCrcStatus::Cancelled:
      return ChecksumResult::Cancelled;
    case FileCrcStatus::TooLarge:
      return ChecksumResult::TooLarge;
    case FileCrcStatus::Failed:
    case FileCrcStatus::Done:
      break;
  }
  return ChecksumResult::Unavailable;
}

// Writes the checksum file unless one is there that Kestrune did not write, or the path no
// longer names the file whose checksum was taken.
ChecksumResult SaveChecksumFile(Interaction& interaction, const std::string& path,
                                const FileIdentity& changed, const std::string& text) {
  const std::string checksum_file = ChecksumFileName(path);
  ChecksumResult left_alone = ChecksumResult::None;
  if (ReadChecksumRecord(path).kind == RecordKind::NotKestrunes) {
    left_alone = ChecksumResult::NotKestrunes;
  } else if (!StillNames(path, changed)) {
    left_alone = ChecksumResult::FileReplaced;
  }
  if (left_alone != ChecksumResult::None) {
    interaction.ShowNote(ChecksumNote(Command::Protect, left_alone, path));
    return left_alone;
  }
  interaction.ShowChecksumLines({text});
  SaveLines(checksum_file, {text});
  return ChecksumResult::Recorded;
}

}  // namespace

// The file is protected by now: a checksum file that cannot be read or written is reported
// as such, with the protection, so that no report reads as if protecting had failed.
ChecksumResult RecordChecksum(Interaction& interaction, const std::string& path,
                              const FileIdentity& file) {
  const FileChecksum checksum = ChecksumOfFile(path, interaction);
  if (checksum.status != FileCrcStatus::Done) {
    interaction.ShowMessage(std::string(messages::ChecksumUnavailable));
    return NotComputed(checksum.status);
  }
  const std::string text = ChecksumText(checksum.crc);
  interaction.ShowChecksum(text);
  try {
    return SaveChecksumFile(interaction, path, file, text);
  } catch (const KestruneError& error) {
    throw ChecksumFileNotWrittenError(path, error);
  }
}

}  // namespace kestrune
