// The checksum file loader and the comparison with its first line, against a byte-by-byte
// reference: input = 4 bytes of checksum, then the checksum file's content.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ChecksumFile.h"
#include "ChecksumRecord.h"

namespace {

std::vector<std::string> ReferenceLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;
  for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
    } else {
      line += c;
      open = true;
    }
  }
  if (open) {
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) {
    return 0;
  }
  std::uint32_t crc;
  std::memcpy(&crc, data, 4);
  const std::string content(reinterpret_cast<const char*>(data) + 4, size - 4);

  const std::vector<std::string> lines = kestrune::SplitLines(content);
  if (lines != ReferenceLines(content)) {
    std::abort();
  }
  const std::string text = kestrune::ChecksumText(crc);
  const bool expected = !lines.empty() && lines.front() == text;
  if (kestrune::RecordsChecksum(lines, text) != expected) {
    std::abort();
  }
  // What is saved loads back as the same lines.
  if (kestrune::SplitLines(kestrune::JoinLines(lines)) != lines) {
    std::abort();
  }
  return 0;
}
