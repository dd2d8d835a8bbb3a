// The terminal that kestrune-cli talks to, and the interrupts it holds. One source per system.
#pragma once

#include <atomic>
#include <memory>
#ifdef _WIN32
#include <mutex>
#endif
#include <optional>
#include <string>
#include <string_view>

namespace kestrune::cli {

#ifdef _WIN32
using SystemHandle = void*;  // HANDLE
#else
using SystemHandle = int;  // a descriptor
#endif

// From construction on, interrupts (SIGINT, SIGTERM, SIGHUP and SIGQUIT; Ctrl+C, Ctrl+Break,
// the console's close, logoff and shutdown on Windows) are held instead of ending the program,
// so that a file's change is never cut in half; the run looks at them where it can stop:
// between files, while it waits for the pass or an answer and while a checksum is computed.
// SIGPIPE is ignored: a closed output shows as a failed write instead.
class Interrupts {
 public:
  Interrupts();
  Interrupts(const Interrupts&) = delete;
  Interrupts& operator=(const Interrupts&) = delete;
  ~Interrupts();

  // Whether an interrupt has come; once one has, always true. Any thread may ask.
  bool Arrived();
  // From now on as if an interrupt had come. Any thread may call it.
  void Raise() { arrived_ = true; }
  // One byte from descriptor `fd`: 1 when read, 0 at the end of input, -1 on failure or once
  // an interrupt has come. On POSIX it waits for the byte and for an interrupt together; on
  // Windows, where a pipe cannot be waited for with an event, it waits for the byte only.
  int ReadByte(int fd, char& c);

  // While one lives, a file may be in the middle of its change. On Windows the console's
  // close, logoff and shutdown end the program once their handler returns; the handler waits,
  // a few seconds at most, until none lives. Made before Arrived() is asked whether a file may
  // start, it leaves no moment in which a change starts unseen by that handler.
  class Busy {
   public:
    explicit Busy(Interrupts& interrupts);
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    ~Busy();

   private:
    [[maybe_unused]] Interrupts& interrupts_;  // used on Windows only
  };

 private:
  SystemHandle handle_{};  // readable, or signalled, once an interrupt has come
  std::atomic<bool> arrived_ = false;
#ifdef _WIN32
  SystemHandle idle_{};  // signalled while no Busy lives
  std::mutex busy_mutex_;
  int busy_ = 0;
#endif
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
// without its line break (LF or CR LF). Nothing when it cannot be read or once an interrupt
// has come. When the descriptor is a terminal, what is typed is not echoed.
std::optional<std::string> ReadLineFrom(int fd, Interrupts& interrupts);

bool StandardErrorIsTerminal();

// Whether standard error, a terminal, takes "ESC [ K" (erase to the end of the line); where it
// does not, a line is redrawn with a carriage return and spaces. On Windows the console's
// virtual-terminal mode is turned on here where it can be.
bool ErrorConsoleTakesEscapes();

}  // namespace kestrune::cli
