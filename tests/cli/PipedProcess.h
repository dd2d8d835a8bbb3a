// kestrune-cli as a child whose standard input and output are pipes that the test holds: a
// writer that never writes, a reader that goes away after the first line. Its standard error
// is collected. Linux only: it reads /proc to see which signals the child holds.
#pragma once

#include <sys/types.h>

#include <string>
#include <thread>
#include <vector>

#include "Process.h"

namespace kestrune::testing {

class PipedProcess {
 public:
  // `environment`: NAME=value, added to this process's own.
  PipedProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment = {});
  PipedProcess(const PipedProcess&) = delete;
  PipedProcess& operator=(const PipedProcess&) = delete;
  ~PipedProcess();

  void Write(const std::string& text);
  // The next line of its standard output with its line break; what there is at its end (or
  // after 10 s without a byte).
  std::string ReadLine();
  // The reader goes away: the child's next write to its standard output fails.
  void CloseOutput();
  // Waits (up to 10 s) until the child blocks `signal_number`, holding it for later.
  bool WaitUntilHeld(int signal_number);
  void Signal(int signal_number);
  // Its exit status, and what is left of its output; a child that has not ended within 10 s
  // is killed (exit code -1).
  ProcessResult Wait();

 private:
  pid_t child_ = -1;
  int in_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string err_text_;
  std::thread err_reader_;
};

}  // namespace kestrune::testing
