#include "EscapedName.h"

#include <cstdio>

namespace kestrune::cli {
namespace {

unsigned char ByteAt(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]);
}

// The length of the well-formed UTF-8 sequence that `text` begins with (1 to 4), or 0 when its
// first byte begins none: no overlong forms, no surrogates, nothing beyond U+10FFFF.
std::size_t SequenceLength(std::string_view text) {
  const unsigned char lead = ByteAt(text, 0);
  if (lead < 0x80) {
    return 1;
  }
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the second byte
  unsigned char high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    low = lead == 0xe0 ? 0xa0 : 0x80;
    high = lead == 0xed ? 0x9f : 0xbf;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    low = lead == 0xf0 ? 0x90 : 0x80;
    high = lead == 0xf4 ? 0x8f : 0xbf;
  } else {
    return 0;
  }
  if (text.size() < length || ByteAt(text, 1) < low || ByteAt(text, 1) > high) {
    return 0;
  }
  for (std::size_t i = 2; i < length; ++i) {
    if (ByteAt(text, i) < 0x80 || ByteAt(text, i) > 0xbf) {
      return 0;
    }
  }
  return length;
}

bool IsC1Control(std::string_view sequence) {
  return sequence.size() == 2 && ByteAt(sequence, 0) == 0xc2 && ByteAt(sequence, 1) < 0xa0;
}

std::string Hex(unsigned char byte) {
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02x", byte);
  return hex;
}

// On Windows the backslash separates folders, and no name holds one: it stays as it is. On
// POSIX it may be part of a name, and is doubled so that the escapes stay unambiguous.
#ifdef _WIN32
constexpr bool kBackslashEscaped = false;
#else
constexpr bool kBackslashEscaped = true;
#endif

std::string EscapedAscii(char c) {
  if (c == '\\' && kBackslashEscaped) {
    return "\\\\";
  }
  switch (c) {
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    case '\x1b':
      return "\\e";
    default:
      break;
  }
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f ? Hex(byte) : std::string(1, c);
}

}  // namespace

std::string EscapedName(std::string_view name) {
  std::string shown;
  while (!name.empty()) {
    const std::size_t length = SequenceLength(name);
    if (length == 1) {
      shown += EscapedAscii(name.front());
    } else if (length == 0) {
      shown += Hex(ByteAt(name, 0));
    } else if (IsC1Control(name.substr(0, length))) {
      shown += Hex(ByteAt(name, 0)) + Hex(ByteAt(name, 1));
    } else {
      shown += name.substr(0, length);
    }
    name.remove_prefix(length == 0 ? 1 : length);
  }
  return shown;
}

}  // namespace kestrune::cli
