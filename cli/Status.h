#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Terminal.h"

namespace kestrune::cli {

struct StatusRun {
  std::size_t shown = 0;  // files whose line was written
  bool all_read = true;
};

// `status FILE...`: one line per file on standard output, from the Status command; changes
// nothing and takes no exclusive lock. A checksum file that cannot be read is the file's error
// line on standard error instead. Stops before the next file, or within a checksum, once an
// interrupt has come or standard output is gone, as protect and unprotect do.
StatusRun RunStatus(const std::vector<std::string>& files, Interrupts& interrupts);

}  // namespace kestrune::cli
