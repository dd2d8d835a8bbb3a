// The checksum file beside a file, as the commands may use it: only a regular file whose first
// line is a checksum text is Kestrune's, to be compared, replaced or removed.
#pragma once

#include <string>
#include <vector>

namespace kestrune {

enum class RecordKind {
  None,          // nothing of that name, or nothing that is a regular file
  NotKestrunes,  // a regular file whose first line is no checksum text, or that has no line
  Kestrunes,     // a regular file whose first line is a checksum text
};

struct ChecksumRecord {
  RecordKind kind = RecordKind::None;
  std::vector<std::string> lines;  // its lines, as far as they are read, when Kestrune's
};

// The checksum file of the file at `path`, read no further than its first lines need (a FIFO
// or a device of that name is never opened). Throws FileOpenError or StreamReadError when a
// regular file of that name cannot be read.
ChecksumRecord ReadChecksumRecord(const std::string& path);

// Whether the lines of a checksum file record this checksum text: only the first line counts,
// compared exactly (no trimming, no reading as a number); no line at all never matches.
bool RecordsChecksum(const std::vector<std::string>& lines, const std::string& checksum_text);

}  // namespace kestrune
