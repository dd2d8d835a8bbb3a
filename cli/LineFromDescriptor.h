// The line of --pass-fd, from bytes however they are read.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kestrune::cli {

// A line built from the bytes that `read_byte` gives one at a time (1 a byte, 0 the end of
// input, -1 a failure), without its line break (LF or CR LF). Nothing on a failure, or at the
// end of input before any byte.
std::optional<std::string> LineFromBytes(const std::function<int(char&)>& read_byte);

}  // namespace kestrune::cli
