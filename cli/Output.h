// Standard output and standard error of kestrune-cli. Every text the program prints goes through
// here as UTF-8, so that each system can hand it on as its consoles and pipes want it.
#pragma once

#include <string_view>

namespace kestrune::cli {

// Writes all of `text` and flushes it; false when it could not be written (a reader that closed
// the pipe, a full disk).
bool WriteOut(std::string_view text);
bool WriteErr(std::string_view text);

}  // namespace kestrune::cli
