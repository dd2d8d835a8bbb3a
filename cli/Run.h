#pragma once

#include <string>
#include <vector>

namespace kestrune::cli {

// The whole of kestrune-cli: the words after the program's name in, the exit status out.
int Run(const std::vector<std::string>& words);

}  // namespace kestrune::cli
