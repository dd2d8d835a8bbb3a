/*
 * Looks up the checksum file's kind before opening it, then classes it by its first line alone.
 */
#include "ChecksumRecord.h"

#include "ChecksumFile.h"
#include "PathLookup.h"

namespace kestrune {

ChecksumRecord ReadChecksumRecord(const std::string& path) {
  const std::string checksum_file = ChecksumFileName(path);
  if (LookUp(checksum_file).kind != PathKind::RegularFile) {
    return {};
  }
  std::vector<std::string> lines = LoadLines(checksum_file);
  // The empty test has to come first: front() on an empty vector is undefined.
  if (lines.empty() || !IsChecksumText(lines.front())) {
    return {RecordKind::NotKestrunes, {}};
  }
  return {RecordKind::Kestrunes, std::move(lines)};
}

bool RecordsChecksum(const std::vector<std::string>& lines, const std::string& checksum_text) {
  const std::string first = lines.empty() ? std::string() : lines.front();
  return first == checksum_text;
}

}  // namespace kestrune
