// Runs the command on every FILE of the run, one line each, in the order given.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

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

// What runs one file and tells what became of it.
using FileRunner = std::function<FileReport(const std::string& file)>;

// Runs `run_file` over `files` on `workers` threads at once, never one file twice at once, and
// prints each file's report in the order given; stops before the next file once an interrupt
// has come or standard output is gone. What a file's run throws ends that file alone, told as
// its error line (FileRun.h's Guarded); the other files go on. A line that cannot be printed
// stops the run as standard output gone does. What fails here otherwise (a worker that cannot
// be started) is thrown once every worker has finished the file it was on and started no other.
BatchRun RunAtOnce(const std::vector<std::string>& files, const FileRunner& run_file,
                   std::size_t workers, Interrupts& interrupts);

}  // namespace kestrune::cli
