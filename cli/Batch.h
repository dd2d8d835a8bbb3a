// Runs the command on every FILE of the run, one line each, in the order given.
#pragma once

#include <cstddef>
#include <string>

#include "Arguments.h"
#include "FileRun.h"
#include "Terminal.h"

namespace kestrune::cli {

// What became of the files of a run whose lines were printed.
struct BatchRun {
  std::size_t done = 0;       // files protected, unprotected or whose checksum was recorded
  std::size_t set_aside = 0;  // checksum files of other files of the run, left as they are
  bool any_damaged = false;   // a file's change failed and could not be wholly put back

  void Count(const FileReport& report) {
    done += report.done ? 1 : 0;
    set_aside += report.set_aside ? 1 : 0;
    any_damaged = any_damaged || report.may_be_damaged;
  }
};

// Stops before the next file once an interrupt has come.
BatchRun RunBatch(const Arguments& arguments, const std::string& pass, Terminal* terminal,
                  Interrupts& interrupts);

}  // namespace kestrune::cli
