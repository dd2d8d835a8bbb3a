// The terminal that kestrune-cli talks to, and the interrupts it holds. One source per system.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#endif

#include "LineFromDescriptor.h"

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
// SIGPIPE is ignored: a closed output shows as a failed write instead. The destructor puts back
// what construction changed: on Linux the signal mask and SIGPIPE's action, once the interrupts
// that came are taken in, so that none of them ends the program after the run.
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
  // Up to `size` bytes from descriptor `fd`, as one read gives them: how many, 0 at the end of
  // input, -1 on failure or once an interrupt has come. On Linux it waits for the bytes and for
  // an interrupt together; on Windows, where a pipe cannot be waited for with an event, it
  // waits for the bytes only.
  long ReadSome(int fd, char* data, std::size_t size);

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
#ifndef _WIN32
  // Taking a notice from the signalfd and setting arrived_ are one step, so that no thread asks
  // between them and hears of no interrupt that another has just taken in.
  std::mutex taking_;
  // What construction changed, for the destructor to put back.
  sigset_t old_mask_{};
  struct sigaction old_pipe_action_ {};
#endif
#ifdef _WIN32
  SystemHandle idle_{};             // signalled while no Busy lives
  SystemHandle outer_interrupt_{};  // the events of the Interrupts this one took over from, if
  SystemHandle outer_idle_{};       // any: the console's handler reaches them again after it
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

  // The questions answered "a": yes for every file of the run still to come.
  bool AnsweredYesForAll(const std::string& question) const {
    return std::find(yes_for_all_.begin(), yes_for_all_.end(), question) != yes_for_all_.end();
  }
  void AnswerYesForAll(const std::string& question) { yes_for_all_.push_back(question); }
  // A line as typed, without its line break; nothing at the end of input or on an interrupt.
  // Without echo, the typed characters are not shown and a line break is written after. A line
  // longer than kLongestPassLine may be cut short past that length.
  std::optional<std::string> ReadLine(bool echo, Interrupts& interrupts);

 private:
  Terminal(SystemHandle in, SystemHandle out) : in_(in), out_(out) {}
  SystemHandle in_;
  SystemHandle out_;
  std::vector<std::string> yes_for_all_;
};

// The first line from an open descriptor (ReadFirstLine), read in blocks: what follows the
// line is put back on a file that can seek, so that others reading on find it; a pipe may
// lose it. Unreadable once an interrupt has come. When the descriptor is a terminal, what is
// typed is not echoed.
LineRead ReadLineFrom(int fd, Interrupts& interrupts);

bool StandardErrorIsTerminal();

// Whether the terminal of standard error takes ESC [ K (erase to the end of the line); where it
// may not (TERM=dumb, a console without virtual-terminal sequences) a line is redrawn over with
// blanks.
bool StandardErrorErasesLines();

// The width of the terminal or console of standard error, in columns, as it is now (it changes
// when its window is resized); 0 when it is not known.
std::size_t StandardErrorColumns();

// Turns the echo of the controlling terminal off, so that keys typed ahead do not break into a
// line drawn in place; what they typed stays for the next read. What it returns turns it back.
std::function<void()> HideTyping();

}  // namespace kestrune::cli
