#include "LineFromDescriptor.h"

namespace kestrune::cli {

std::optional<std::string> LineFromBytes(const std::function<int(char&)>& read_byte) {
  std::string line;
  for (;;) {
    char c = 0;
    const int n = read_byte(c);
    if (n < 0) {
      return std::nullopt;
    }
    if (n == 0 || c == '\n') {
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
      }
      return n == 0 && line.empty() ? std::nullopt : std::optional<std::string>(line);
    }
    line += c;
  }
}

}  // namespace kestrune::cli
