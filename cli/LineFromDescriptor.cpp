#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "Terminal.h"

namespace kestrune::cli {
namespace {

// One byte, or 0 at the end, or -1 on failure.
int ReadByte(int fd, char& c) {
#ifdef _WIN32
  return ::_read(fd, &c, 1);
#else
  ssize_t n;
  do {
    n = ::read(fd, &c, 1);
  } while (n < 0 && errno == EINTR);
  return static_cast<int>(n);
#endif
}

}  // namespace

std::optional<std::string> ReadLineFrom(int fd) {
  std::string line;
  for (;;) {
    char c = 0;
    const int n = ReadByte(fd, c);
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
