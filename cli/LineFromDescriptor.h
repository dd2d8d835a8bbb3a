// The line of the pass, from bytes however they are read: a descriptor, a file, the terminal.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kestrune::cli {

// No pass needs more; a descriptor that never ends a line (`3</dev/zero`) ends the read here.
inline constexpr std::size_t kLongestPassLine = 4096;

enum class LineStatus { Read, TooLong, Unreadable };

struct LineRead {
  LineStatus status = LineStatus::Unreadable;
  std::string line;  // set when Read: the bytes of the line, its line break included
};

// Reads the first line with `read_some(data, size)` (how many bytes it put in data, at most
// size; 0 at the end of input; -1 on a failure), a block at a time, up to kLongestPassLine
// bytes. The line ends at its line break, UTF-16 ones in a text that begins with a UTF-16
// byte-order mark, or at the end of input; Unreadable on a failure or when the input ends
// before any byte. `give_back(n)` is told how many bytes read follow the line, so that a file
// others read on can be left where the line ends.
LineRead ReadFirstLine(const std::function<long(char*, std::size_t)>& read_some,
                       const std::function<void(std::size_t)>& give_back);

// The pass that a line holds, as UTF-8: a UTF-8 or UTF-16 byte-order mark (LE or BE: what a
// text editor saves) is taken away, the line is decoded from UTF-16 when it has one, and
// trailing blanks, CR and the line break are not part of it (`echo 1234 |` in cmd sends
// "1234 ").
std::string PassInLine(std::string_view line);

}  // namespace kestrune::cli
