#pragma once

#include <string>
#include <string_view>

namespace kestrune::cli {

// A file name as given, or a line that holds one, with control characters (and backslashes,
// but on Windows) escaped as \n, \t, \e, \\ or \xHH, so that a name cannot rewrite the
// terminal or forge a line of the output. The C1 controls (U+0080 to U+009F) are escaped byte by
// byte, and so is every byte that is not part of well-formed UTF-8: a terminal of 8-bit characters
// takes the bytes 0x80 to 0x9F as C1 controls (0x9b begins a control sequence), and a UTF-8 one
// would show a stray byte as a replacement character only.
std::string EscapedName(std::string_view name);

}  // namespace kestrune::cli
