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

// Creates or replaces the file with the joined lines. The new content is written beside it
// and renamed over it once on disk, so the file holds either its old lines or the new ones.
// Where no file can be created beside it, an existing file is rewritten in place (and its old
// content put back if that fails). Throws FileCreateError.
void SaveLines(const std::string& path, const std::vector<std::string>& lines);

// Reads the whole regular file and splits it. Throws FileOpenError or StreamReadError.
std::vector<std::string> LoadLines(const std::string& path);

}  // namespace kestrune
