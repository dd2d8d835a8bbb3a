#pragma once

#include <string>
#include <string_view>

namespace kestrune::cli {

// A file name as given, with control characters (and backslashes) escaped as \n, \t, \e,
// \\ or \xHH, so that a name cannot rewrite the terminal or forge a line of the output.
std::string EscapedName(std::string_view name);

}  // namespace kestrune::cli
