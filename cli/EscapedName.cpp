#include "EscapedName.h"

#include <cstdio>

namespace kestrune::cli {

std::string EscapedName(std::string_view name) {
  std::string shown;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        shown += "\\\\";
        break;
      case '\n':
        shown += "\\n";
        break;
      case '\r':
        shown += "\\r";
        break;
      case '\t':
        shown += "\\t";
        break;
      case '\x1b':
        shown += "\\e";
        break;
      default:
        if (byte < 0x20 || byte == 0x7f) {
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02x", byte);
          shown += hex;
        } else {
          shown += c;
        }
    }
  }
  return shown;
}

}  // namespace kestrune::cli
