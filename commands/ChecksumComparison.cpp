#include "ChecksumComparison.h"

#include "ChecksumFile.h"
#include "ChecksumRecord.h"
#include "ChecksumWithProgress.h"

namespace kestrune {

ChecksumResult CompareWithChecksumFile(const std::string& path, Interaction& interaction,
                                       std::optional<std::uint32_t>* pass_check) {
  const ChecksumRecord record = ReadChecksumRecord(path);
  switch (record.kind) {
    case RecordKind::None:
    case RecordKind::NotRegular:
      return ChecksumResult::None;
    case RecordKind::NotKestrunes:
      return ChecksumResult::NotKestrunes;
    case RecordKind::Kestrunes:
      break;
  }
  interaction.ShowChecksumLines(ShownLines(record));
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
  if (!RecordsChecksum(record.lines, text)) {
    return ChecksumResult::Differed;
  }
  if (pass_check != nullptr) {
    *pass_check = record.pass_check;
  }
  return ChecksumResult::Matched;
}

}  // namespace kestrune
