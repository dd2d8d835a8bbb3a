// The checksum text and the checksum file beside a protected file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

// The 32 bits read as a signed integer, in decimal: 0xFFFFFFFF is "-1".
std::string ChecksumText(std::uint32_t crc);

// The file's path as typed, followed by ".crc".
std::string ChecksumFileName(const std::string& path);

// Every line followed by CR LF, the last one included.
std::string JoinLines(const std::vector<std::string>& lines);

// Splits at CR, at LF or at the pair; keeps a last line without a break; a zero byte ends
// the text. An empty text has no lines.
std::vector<std::string> SplitLines(std::string_view text);

// The lines of the first bytes of a text, as SplitLines gives them, when the text `goes_on`
// past them: a last line that they cut off before its break is left out.
std::vector<std::string> SplitHead(std::string_view head, bool goes_on);

// Whether a line is a checksum text as ChecksumText writes it: "-" for negatives, no leading
// zeros ("0", never "00" or "-0"), within the signed 32-bit range, nothing else.
bool IsChecksumText(std::string_view line);

// Creates or replaces the file with the joined lines. The new content is written beside it
// and renamed over it once on disk, so the file holds either its old lines or the new ones.
// Where no file can be created beside it, an existing file is rewritten in place (and its old
// content put back if that fails), but only the user's own regular file with no other name:
// never through a link, into another user's file, or a file too large to be put back. Throws
// FileCreateError.
void SaveLines(const std::string& path, const std::vector<std::string>& lines);

// Reads the first ChecksumFileReadLimit bytes of the regular file, never more, and splits
// them; a last line that the limit cuts is left out. Throws FileOpenError or StreamReadError.
std::vector<std::string> LoadLines(const std::string& path);

}  // namespace kestrune
