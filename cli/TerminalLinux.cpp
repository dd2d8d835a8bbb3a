#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "LineFromDescriptor.h"
#include "Terminal.h"

namespace kestrune::cli {
namespace {

sigset_t HeldSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGQUIT);
  return set;
}

// Turns echo off for as long as it lives, whatever ends the read. With `line_breaks`, the
// Enter that ends a line is still shown.
class EchoOff {
 public:
  explicit EchoOff(int fd, bool line_breaks = true) : fd_(fd), saved_(::tcgetattr(fd, &old_) == 0) {
    if (saved_) {
      termios quiet = old_;
      quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      if (line_breaks) {
        quiet.c_lflag |= ECHONL;
      } else {
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHONL);
      }
      ::tcsetattr(fd_, TCSANOW, &quiet);  // what was typed ahead stays
    }
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;
  ~EchoOff() {
    if (saved_) {
      ::tcsetattr(fd_, TCSANOW, &old_);
    }
  }

 private:
  int fd_;
  termios old_{};
  bool saved_;
};

}  // namespace

Interrupts::Interrupts() {
  // A reader that goes away (`| head -1`) must not end the program in the middle of a change:
  // the write to it fails instead, and the run stops on that.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &old_pipe_action_);
  const sigset_t held = HeldSignals();
  ::sigprocmask(SIG_BLOCK, &held, &old_mask_);
  handle_ = ::signalfd(-1, &held, SFD_CLOEXEC | SFD_NONBLOCK);
}

Interrupts::~Interrupts() {
  if (handle_ >= 0) {
    (void)Arrived();  // an interrupt still pending would end the program once unblocked
    ::close(handle_);
  }
  ::sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
  ::sigaction(SIGPIPE, &old_pipe_action_, nullptr);
}

bool Interrupts::Arrived() {
  if (arrived_) {
    return true;
  }
  const std::lock_guard lock(taking_);
  signalfd_siginfo info{};
  while (handle_ >= 0 && ::read(handle_, &info, sizeof info) == sizeof info) {
    arrived_ = true;
  }
  return arrived_;
}

long Interrupts::ReadSome(int fd, char* data, std::size_t size) {
  for (;;) {
    // An interrupt taken in before leaves nothing for poll to see.
    if (Arrived()) {
      return -1;
    }
    pollfd waits[2] = {{fd, POLLIN, 0}, {handle_, POLLIN, 0}};
    if (::poll(waits, handle_ >= 0 ? 2 : 1, -1) < 0 && errno != EINTR) {
      return -1;
    }
    if (Arrived()) {
      return -1;
    }
    if (!(waits[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
      continue;
    }
    const ssize_t n = ::read(fd, data, size);
    if (n >= 0 || (errno != EINTR && errno != EAGAIN)) {
      return static_cast<long>(n);
    }
  }
}

// On Linux the held signals never end the program: there is nothing to wait for.
Interrupts::Busy::Busy(Interrupts& interrupts) : interrupts_(interrupts) {}

Interrupts::Busy::~Busy() = default;

std::unique_ptr<Terminal> Terminal::Open() {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  return fd < 0 ? nullptr : std::unique_ptr<Terminal>(new Terminal(fd, fd));
}

Terminal::~Terminal() {
  ::close(in_);
}

void Terminal::Write(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(out_, text.data(), text.size());
    if (n <= 0 && errno != EINTR) {
      return;
    }
    text.remove_prefix(n > 0 ? static_cast<std::size_t>(n) : 0);
  }
}

std::optional<std::string> Terminal::ReadLine(bool echo, Interrupts& interrupts) {
  const std::unique_ptr<EchoOff> quiet = echo ? nullptr : std::make_unique<EchoOff>(in_);
  // A byte at a time: what is typed after the line is the next question's answer. A line
  // longer than any pass ends where that shows.
  std::string line;
  for (char c = 0; line.size() <= kLongestPassLine && interrupts.ReadSome(in_, &c, 1) == 1;) {
    if (c == '\n') {
      return line;
    }
    if (c != '\r') {
      line += c;
    }
  }
  if (line.size() > kLongestPassLine) {
    // The rest of an overlong line, typed unseen, must not reach the shell as its next command.
    ::tcflush(in_, TCIFLUSH);
    return line;
  }
  return std::nullopt;
}

LineRead ReadLineFrom(int fd, Interrupts& interrupts) {
  const EchoOff quiet(fd);  // a pass typed on a terminal; any other descriptor has no echo
  return ReadFirstLine(
      [&](char* data, std::size_t size) { return interrupts.ReadSome(fd, data, size); },
      [&](std::size_t after) {
        // Fails on a pipe or a terminal, where nothing can be put back.
        ::lseek(fd, -static_cast<off_t>(after), SEEK_CUR);
      });
}

bool StandardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

bool StandardErrorErasesLines() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

std::size_t StandardErrorColumns() {
  winsize size{};
  return ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

std::function<void()> HideTyping() {
  // Members end in reverse order: the echo is back before the descriptor is closed.
  struct Descriptor {
    int fd;
    ~Descriptor() { ::close(fd); }
  };
  struct Hidden {
    explicit Hidden(int fd) : tty{fd}, quiet(fd, false) {}
    Descriptor tty;
    EchoOff quiet;
  };
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    return [] {};
  }
  return [hidden = std::make_shared<Hidden>(fd)]() mutable { hidden.reset(); };
}

}  // namespace kestrune::cli
