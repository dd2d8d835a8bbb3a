// The terminal that kestrune-cli talks to, and the interrupts it holds. One source per system.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune::cli {

#ifdef _WIN32
using SystemHandle = void*;  // HANDLE
#else
using SystemHandle = int;  // a descriptor
#endif

// From construction on, interrupts (SIGINT, SIGTERM and SIGHUP; Ctrl+C and the console's
// close on Windows) are held instead of ending
// the program, so that a file's change is never cut in half; the run looks at them where it
// can stop: between files, while it waits for an answer and while a checksum is computed.
class Interrupts {
 public:
  Interrupts();
  Interrupts(const Interrupts&) = delete;
  Interrupts& operator=(const Interrupts&) = delete;
  ~Interrupts();

  // Whether an interrupt has come; once one has, always true. Any thread may ask.
  bool Arrived();

 private:
  friend class Terminal;
  SystemHandle handle_{};  // readable, or signalled, once an interrupt has come
  std::atomic<bool> arrived_ = false;
};

// The controlling terminal, for the pass and the questions, whatever standard input and
// output are.
class Terminal {
 public:
  // Nothing when the program has no controlling terminal.
  static std::unique_ptr<Terminal> Open();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  ~Terminal();

  void Write(std::string_view text);
  // A line as typed, without its line break; nothing at the end of input or on an interrupt.
  // Without echo, the typed characters are not shown and a line break is written after.
  std::optional<std::string> ReadLine(bool echo, Interrupts& interrupts);

 private:
  Terminal(SystemHandle in, SystemHandle out) : in_(in), out_(out) {}
  SystemHandle in_;
  SystemHandle out_;
};

// One line from an open descriptor, read a byte at a time so that nothing after it is taken;
// without its line break (LF or CR LF). Nothing when it cannot be read.
std::optional<std::string> ReadLineFrom(int fd);

bool StandardErrorIsTerminal();

}  // namespace kestrune::cli
