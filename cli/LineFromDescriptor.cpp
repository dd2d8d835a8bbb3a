/*
 * Reads one line from a byte source given as a callback, and turns such a line into the pass as
 * UTF-8. ReadFirstLine collects blocks in a fixed buffer and asks LineEnd after each one whether
 * the line is complete; PassInLine decodes the raw bytes and trims them. Both steps look for a
 * UTF-16 mark at the front, so the line must be handed over with its mark still in place.
 */
#include "LineFromDescriptor.h"

#include <cstdint>

namespace kestrune::cli {
namespace {

constexpr std::string_view kUtf8Mark = "\xef\xbb\xbf";
constexpr std::string_view kUtf16LeMark = "\xff\xfe";
constexpr std::string_view kUtf16BeMark = "\xfe\xff";

bool BeginsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool IsUtf16(std::string_view bytes) {
  return BeginsWith(bytes, kUtf16LeMark) || BeginsWith(bytes, kUtf16BeMark);
}

// Needs i + 1 < bytes.size(). The casts to unsigned char keep bytes from 0x80 up from
// sign-extending into the other half.
std::uint16_t UnitAt(std::string_view bytes, std::size_t i, bool little_endian) {
  const auto first = static_cast<unsigned char>(bytes[i]);
  const auto second = static_cast<unsigned char>(bytes[i + 1]);
  return static_cast<std::uint16_t>(little_endian ? first | second << 8 : first << 8 | second);
}

void AppendUtf8(std::string& text, std::uint32_t code) {
  const auto byte = [&](std::uint32_t value) { text += static_cast<char>(value); };
  if (code < 0x80) {
    byte(code);
  } else if (code < 0x800) {
    byte(0xc0 | code >> 6);
    byte(0x80 | (code & 0x3f));
  } else if (code < 0x10000) {
    byte(0xe0 | code >> 12);
    byte(0x80 | (code >> 6 & 0x3f));
    byte(0x80 | (code & 0x3f));
  } else {
    byte(0xf0 | code >> 18);
    byte(0x80 | (code >> 12 & 0x3f));
    byte(0x80 | (code >> 6 & 0x3f));
    byte(0x80 | (code & 0x3f));
  }
}

// UTF-16 after its byte-order mark, as UTF-8; a lone surrogate or odd byte becomes U+FFFD.
std::string FromUtf16(std::string_view bytes) {
  const bool little_endian = BeginsWith(bytes, kUtf16LeMark);
  std::string text;
  std::size_t i = 2;
  for (; i + 1 < bytes.size(); i += 2) {
    const std::uint16_t unit = UnitAt(bytes, i, little_endian);
    if (unit >= 0xd800 && unit < 0xdc00 && i + 3 < bytes.size()) {
      const std::uint16_t low = UnitAt(bytes, i + 2, little_endian);
      if (low >= 0xdc00 && low < 0xe000) {
        // D83D DE00 gives 0x10000 + (0x3d << 10) + 0x200 = U+1F600; the step over the low half
        // comes on top of the loop's own.
        AppendUtf8(text, 0x10000 + ((unit - 0xd800u) << 10) + (low - 0xdc00u));
        i += 2;
        continue;
      }
    }
    AppendUtf8(text, unit >= 0xd800 && unit < 0xe000 ? 0xfffd : unit);
  }
  if (i < bytes.size()) {
    AppendUtf8(text, 0xfffd);
  }
  return text;
}

bool IsTrailing(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where the first line of `bytes` ends, after its line break; std::string_view::npos when no
// line break is there yet.
std::size_t LineEnd(std::string_view bytes) {
  if (!IsUtf16(bytes)) {
    const std::size_t lf = bytes.find('\n');
    return lf == std::string_view::npos ? lf : lf + 1;
  }
  // Whole units are compared, since a 0x0a byte may be half of another character: U+010A is 0A 01
  // in little-endian.
  const bool little_endian = BeginsWith(bytes, kUtf16LeMark);
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    if (UnitAt(bytes, i, little_endian) == '\n') {
      return i + 2;
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::string PassInLine(std::string_view line) {
  std::string text = IsUtf16(line) ? FromUtf16(line) : std::string(line);
  if (BeginsWith(text, kUtf8Mark)) {
    text.erase(0, kUtf8Mark.size());
  }
  while (!text.empty() && IsTrailing(text.back())) {
    text.pop_back();
  }
  return text;
}

LineRead ReadFirstLine(const std::function<long(char*, std::size_t)>& read_some,
                       const std::function<void(std::size_t)>& give_back) {
  std::string bytes(kLongestPassLine, '\0');
  std::size_t have = 0;
  while (have < bytes.size()) {
    const long n = read_some(bytes.data() + have, bytes.size() - have);
    if (n < 0 || (n == 0 && have == 0)) {
      return {};
    }
    if (n == 0) {
      return {LineStatus::Read, bytes.substr(0, have)};
    }
    have += static_cast<std::size_t>(n);
    // Searches from the start each time, as a UTF-16 mark or line break may be split between two
    // reads; the unfilled rest of the buffer stays out of view.
    const std::size_t end = LineEnd(std::string_view(bytes).substr(0, have));
    if (end != std::string_view::npos) {
      // With "1234\nabc" in one block, have is 8 and end is 5, so 3 bytes are given back.
      give_back(have - end);
      return {LineStatus::Read, bytes.substr(0, end)};
    }
  }
  // The buffer is full without a line break; one that ends at the 4096th byte is still found
  // above.
  return {LineStatus::TooLong, {}};
}

}  // namespace kestrune::cli
