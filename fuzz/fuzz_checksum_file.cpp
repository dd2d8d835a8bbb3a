// The checksum file loader and the comparison with its first line, against a byte-by-byte
// reference: input = 4 bytes of checksum, 1 byte of head length, then the checksum file's
// content.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ChecksumFile.h"
#include "ChecksumRecord.h"

namespace {

struct ReferenceLine {
  std::string text;
  std::size_t end;  // where its break, the zero byte or the end of the text is
};

std::vector<ReferenceLine> ReferenceLines(const std::string& text) {
  std::vector<ReferenceLine> lines;
  std::string line;
  bool open = false;
  std::size_t i = 0;
  for (; i < text.size() && text[i] != '\0'; ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back({line, i});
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
    lines.push_back({line, i});
  }
  return lines;
}

std::vector<std::string> TextsOf(const std::vector<ReferenceLine>& lines) {
  std::vector<std::string> texts;
  for (const auto& line : lines) {
    texts.push_back(line.text);
  }
  return texts;
}

// The lines read through a head of `limit` bytes: those that end within it, and the last
// one when the text itself ends within it.
std::vector<std::string> ReferenceHeadLines(const std::string& text, std::size_t limit) {
  std::vector<std::string> kept;
  for (const auto& line : ReferenceLines(text)) {
    if (line.end < limit || (line.end == text.size() && text.size() <= limit)) {
      kept.push_back(line.text);
    }
  }
  return kept;
}

// What ChecksumText writes for some 32 bits, and nothing else.
bool ReferenceIsChecksumText(const std::string& line) {
  if (line.empty() || line.size() > 11) {
    return false;
  }
  char* end = nullptr;
  const long long value = std::strtoll(line.c_str(), &end, 10);
  return end == line.c_str() + line.size() && value >= INT32_MIN && value <= INT32_MAX &&
         kestrune::ChecksumText(static_cast<std::uint32_t>(static_cast<std::int32_t>(value))) ==
             line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) {
    return 0;
  }
  std::uint32_t crc;
  std::memcpy(&crc, data, 4);
  const std::size_t limit = data[4];
  const std::string content(reinterpret_cast<const char*>(data) + 5, size - 5);

  const std::vector<std::string> lines = kestrune::SplitLines(content);
  if (lines != TextsOf(ReferenceLines(content))) {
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
  // A head of the text gives the lines that end in it.
  if (kestrune::SplitHead(content.substr(0, limit), content.size() > limit) !=
      ReferenceHeadLines(content, limit)) {
    std::abort();
  }
  // Every line is judged as the checksum text it is, or is not.
  if (!kestrune::IsChecksumText(text)) {
    std::abort();
  }
  for (const std::string& line : lines) {
    if (kestrune::IsChecksumText(line) != ReferenceIsChecksumText(line)) {
      std::abort();
    }
  }
  return 0;
}
