// Runs the command on every FILE of the run, one line each, in the order given.
#pragma once

#include <cstddef>
#include <string>

#include "Arguments.h"
#include "Terminal.h"

namespace kestrune::cli {

struct FilesRun {
  std::size_t done = 0;  // files protected or unprotected
};

// Stops before the next file once an interrupt has come.
FilesRun RunFiles(const Arguments& arguments, const std::string& pass, Terminal* terminal,
                  Interrupts& interrupts);

}  // namespace kestrune::cli
