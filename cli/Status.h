#pragma once

#include <string>
#include <vector>

namespace kestrune::cli {

// `status FILE...`: one line per file on standard output; changes nothing and takes no
// exclusive lock. 0 when every file could be read, 1 otherwise.
int RunStatus(const std::vector<std::string>& files);

}  // namespace kestrune::cli
