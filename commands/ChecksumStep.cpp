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

ChecksumResult LeftAlone(Interaction& interaction, const std::string& path, ChecksumResult why) {
  interaction.ShowNote(ChecksumNote(Command::Protect, why, path));
  return why;
}

// Writes the checksum file unless one is there that Kestrune did not write, something that is
// no regular file has its name, or the path no longer names the file whose checksum was taken.
ChecksumResult SaveChecksumFile(Interaction& interaction, const std::string& path,
                                const FileId& changed, std::vector<std::string> lines) {
  const ChecksumRecord record = ReadChecksumRecord(path);
  switch (record.kind) {
    case RecordKind::NotKestrunes:
      return LeftAlone(interaction, path, ChecksumResult::NotKestrunes);
    case RecordKind::NotRegular:
      return LeftAlone(interaction, path, ChecksumResult::NotRegular);
    case RecordKind::None:
    case RecordKind::Kestrunes:
      break;
  }
  if (!StillNames(path, changed)) {
    return LeftAlone(interaction, path, ChecksumResult::FileReplaced);
  }
  // Recording the checksum again without a pass (`checksum`) keeps the check of the pass of
  // a record that the file still matches: its blocks, and so the check, are what they were.
  if (lines.size() == 1 && record.pass_check && RecordsChecksum(record.lines, lines.front())) {
    lines.push_back(ChecksumText(*record.pass_check));
  }
  interaction.ShowChecksumLines({lines.front()});
  if (SaveLines(ChecksumFileName(path), lines, record.file) == SaveResult::NameTaken) {
    return LeftAlone(interaction, path, ChecksumResult::ChangedMeanwhile);
  }
  return ChecksumResult::Recorded;
}

}  // namespace

// The file is protected by now: a checksum file that cannot be read or written is reported
// as such, with the protection, so that no report reads as if protecting had failed.
ChecksumResult RecordChecksum(Interaction& interaction, const std::string& path, const FileId& file,
                              std::optional<std::uint32_t> pass_check) {
  const FileChecksum checksum = ChecksumOfFile(path, interaction);
  if (checksum.status != FileCrcStatus::Done) {
    interaction.ShowMessage(std::string(messages::ChecksumUnavailable));
    return NotComputed(checksum.status);
  }
  const std::string text = ChecksumText(checksum.crc);
  interaction.ShowChecksum(text);
  try {
    std::vector<std::string> lines = {text};
    if (pass_check) {
      lines.push_back(ChecksumText(*pass_check));
    }
    return SaveChecksumFile(interaction, path, file, std::move(lines));
  } catch (const KestruneError& error) {
    throw ChecksumFileNotWrittenError(path, error);
  }
}

}  // namespace kestrune
