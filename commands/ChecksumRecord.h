#pragma once

#include <string>
#include <vector>

namespace kestrune {

// Whether the lines of a checksum file record this checksum text: only the first line counts,
// compared exactly (no trimming, no reading as a number); no line at all never matches.
bool RecordsChecksum(const std::vector<std::string>& lines, const std::string& checksum_text);

}  // namespace kestrune
