// Runs a real executable as a child process: its standard input from a string, its output
// and error collected, optionally with a pseudo-terminal as its controlling terminal.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace kestrune::testing {

struct ProcessResult {
  int exit_code = -1;  // -1 when it did not exit normally
  int signal = 0;      // the signal that ended it, when one did
  std::string out;
  std::string err;
};

struct ProcessOptions {
  std::string input;                             // written to its standard input, then closed
  std::vector<std::string> environment;          // NAME=value added to this process's own
  std::string working_directory;                 // empty: this process's
  bool error_on_terminal = false;                // TerminalProcess: standard error is the terminal
  std::function<void()> in_child = nullptr;      // RunProcess: runs in the child before it starts
  std::function<void(pid_t)> started = nullptr;  // RunProcess: told the child's id once it runs
};

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options = {});

// A child whose controlling terminal is a pseudo-terminal that the test types into and reads;
// its standard input is /dev/null, its output and error are collected.
class TerminalProcess {
 public:
  TerminalProcess(const std::string& program, const std::vector<std::string>& arguments,
                  const ProcessOptions& options = {});
  TerminalProcess(const TerminalProcess&) = delete;
  TerminalProcess& operator=(const TerminalProcess&) = delete;
  ~TerminalProcess();

  // Reads what the terminal showed until `text` appears (or kPatience passes); all of it so
  // far.
  std::string WaitFor(const std::string& text);
  void Type(const std::string& keys);
  // Waits (up to kPatience) until the program has turned the terminal's echo off.
  bool WaitForEchoOff();
  // Whether the terminal echoes what is typed, as the program has left it.
  bool Echoes() const;
  void Signal(int signal_number);
  ProcessResult Wait();
  const std::string& Screen() const { return screen_; }
  pid_t pid() const { return child_; }

 private:
  pid_t child_ = -1;
  int master_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string screen_;
};

}  // namespace kestrune::testing
