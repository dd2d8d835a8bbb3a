#include "ChecksumRecord.h"

#include <charconv>

#include "ChecksumFile.h"
#include "PathLookup.h"

namespace kestrune {
namespace {

// Only Kestrune's two lines carry the check: exactly two, the second a checksum text too.
std::optional<std::uint32_t> PassCheckIn(const std::vector<std::string>& lines) {
  if (lines.size() != 2 || !IsChecksumText(lines[1])) {
    return std::nullopt;
  }
  std::int32_t value = 0;
  std::from_chars(lines[1].data(), lines[1].data() + lines[1].size(), value);
  return static_cast<std::uint32_t>(value);
}

}  // namespace

ChecksumRecord ReadChecksumRecord(const std::string& path) {
  const std::string checksum_file = ChecksumFileName(path);
  if (LookUp(checksum_file).kind != PathKind::RegularFile) {
    ChecksumRecord nothing_to_read;
    nothing_to_read.kind = NameIsFreeFor(checksum_file) ? RecordKind::None : RecordKind::NotRegular;
    return nothing_to_read;
  }
  ChecksumRecord record;
  std::vector<std::string> lines = LoadLines(checksum_file, &record.file);
  if (lines.empty() || !IsChecksumText(lines.front())) {
    record.kind = RecordKind::NotKestrunes;
    return record;
  }
  record.kind = RecordKind::Kestrunes;
  record.pass_check = PassCheckIn(lines);
  record.lines = std::move(lines);
  return record;
}

bool RecordsChecksum(const std::vector<std::string>& lines, const std::string& checksum_text) {
  const std::string first = lines.empty() ? std::string() : lines.front();
  return first == checksum_text;
}

std::vector<std::string> ShownLines(const ChecksumRecord& record) {
  if (record.pass_check) {
    return {record.lines.front()};
  }
  return record.lines;
}

}  // namespace kestrune
