#pragma once

#include <string>
#include <vector>

namespace kestrune::cli {

// `status FILE...`: one line per file on standard output, from the Status command; changes
// nothing and takes no exclusive lock. A checksum file that cannot be read is the file's error
// line on standard error instead. 0 when every file could be read, 1 otherwise.
int RunStatus(const std::vector<std::string>& files);

}  // namespace kestrune::cli
