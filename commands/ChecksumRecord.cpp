#include "ChecksumRecord.h"

namespace kestrune {

bool RecordsChecksum(const std::vector<std::string>& lines, const std::string& checksum_text) {
  const std::string first = lines.empty() ? std::string() : lines.front();
  return first == checksum_text;
}

}  // namespace kestrune
