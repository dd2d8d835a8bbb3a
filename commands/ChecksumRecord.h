// The checksum file beside a file, as the commands may use it: only a regular file whose first
// line is a checksum text is Kestrune's, to be compared, replaced or removed.
//
// Kestrune writes one line, the checksum text of the protected file, which is all that other
// readers of the format compare; Protect adds a second, the check of the pass (PassCheck.h),
// also a checksum text. A second line of any other kind, or a third line, is someone else's
// and is ignored, as every line after the first was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FileIdentity.h"

namespace kestrune {

enum class RecordKind {
  None,          // nothing of that name, not even a link
  NotRegular,    // a folder, a FIFO, a socket, a device, or a link that leads to none of
                 // these nor to a regular file (dangling, or a loop): never read nor replaced
  NotKestrunes,  // a regular file whose first line is no checksum text, or that has no line
  Kestrunes,     // a regular file whose first line is a checksum text
};

struct ChecksumRecord {
  RecordKind kind = RecordKind::None;
  std::vector<std::string> lines;           // its lines, as far as they are read, when Kestrune's
  std::optional<FileId> file;               // which file was read, when it is a regular file
  std::optional<std::uint32_t> pass_check;  // the check of the pass, when it has one
};

// The checksum file of the file at `path`, read no further than its first lines need (a FIFO
// or a device of that name is never opened). Throws FileOpenError or StreamReadError when a
// regular file of that name cannot be read.
ChecksumRecord ReadChecksumRecord(const std::string& path);

// Whether the lines of a checksum file record this checksum text: only the first line counts,
// compared exactly (no trimming, no reading as a number); no line at all never matches.
bool RecordsChecksum(const std::vector<std::string>& lines, const std::string& checksum_text);

// The lines that a checksum box shows of a record: all of them, except the check of the pass,
// which is no checksum of the file.
std::vector<std::string> ShownLines(const ChecksumRecord& record);

}  // namespace kestrune
