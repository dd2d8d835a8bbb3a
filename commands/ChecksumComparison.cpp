/*
 * Reads the checksum record first and computes the file's checksum only when that record is
 * Kestrune's, so a missing or foreign checksum file costs no pass over the data.
 */
#include "ChecksumComparison.h"

#include "ChecksumFile.h"
#include "ChecksumRecord.h"
#include "ChecksumWithProgress.h"

namespace kestrune {

ChecksumResult CompareWithChecksumFile(const std::string& path, Interaction& interaction) {
  const ChecksumRecord record = ReadChecksumRecord(path);
  switch (record.kind) {
    case RecordKind::None:
      return ChecksumResult::None;
    case RecordKind::NotKestrunes:
      return ChecksumResult::NotKestrunes;
    case RecordKind::Kestrunes:
      break;
  }
  // Handed over before the computation, so the interaction has these lines even when the
  // computation fails or is cancelled.
  interaction.ShowChecksumLines(record.lines);
  const FileChecksum checksum = ChecksumOfFile(path, interaction);
  switch (checksum.status) {
    case FileCrcStatus::Failed:
      return ChecksumResult::Unavailable;
    case FileCrcStatus::TooLarge:
      return ChecksumResult::TooLarge;
    case FileCrcStatus::Cancelled:
      return ChecksumResult::Cancelled;
    case FileCrcStatus::Done:
      break;
  }
  const std::string text = ChecksumText(checksum.crc);
  interaction.ShowChecksum(text);
  return RecordsChecksum(record.lines, text) ? ChecksumResult::Matched : ChecksumResult::Differed;
}

}  // namespace kestrune
