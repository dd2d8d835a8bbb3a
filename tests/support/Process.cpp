/*
 * Children are forked, wired to pipes or a pseudo-terminal, and turned into the program by Exec.
 * RunProcess sees a child through in one call: it feeds the input, collects both outputs until
 * they end, then reaps it. TerminalProcess spreads this out: the constructor starts the child, the
 * test types and watches the screen, and Wait collects the output and the exit code.
 */
#include "Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "Patience.h"

namespace kestrune::testing {
namespace {

// The pointers lead into the caller's strings, which must outlive the array; execv needs the null
// at the end.
std::vector<char*> Argv(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  return argv;
}

// In the child, after fork: never returns.
[[noreturn]] void Exec(const std::string& program, const std::vector<std::string>& arguments,
                       const ProcessOptions& options) {
  // putenv keeps the pointer instead of copying, so the strings must last until execv, as the
  // caller's options do.
  for (const auto& variable : options.environment) {
    ::putenv(const_cast<char*>(variable.c_str()));
  }
  // A failed chdir shows up as exit code 126 and a failed execv as 127, since the child cannot
  // throw into the test.
  if (!options.working_directory.empty() && ::chdir(options.working_directory.c_str()) != 0) {
    ::_exit(126);
  }
  const std::vector<char*> argv = Argv(program, arguments);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

// Ends only when every copy of the pipe's write end is closed, so the parent closes its own copy
// before reading.
void ReadAll(int fd, std::string& into) {
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
    into.append(buffer, static_cast<std::size_t>(n));
  }
}

// A child that exits with 3 gives 3 and signal 0; one ended by SIGTERM gives -1 and signal 15.
int ExitCode(pid_t child, int* signal_number = nullptr) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (signal_number != nullptr) {
    *signal_number = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writes all of `input` to `fd`, unless the reader closes its end first: a child that ends
// without reading its input is an answer, not a fault, so the write's EPIPE ends the writing
// and its SIGPIPE, held for this thread and taken here, never reaches the test.
void WriteUnlessClosed(int fd, const std::string& input) {
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
  bool closed = false;
  for (std::size_t written = 0; written < input.size();) {
    const ssize_t n = ::write(fd, input.data() + written, input.size() - written);
    if (n >= 0) {
      written += static_cast<std::size_t>(n);
    } else if (errno != EINTR) {
      closed = errno == EPIPE;
      break;
    }
  }
  // The blocked SIGPIPE is still pending here and would be delivered once the old mask returns.
  // The zero timeout takes it without waiting.
  if (closed) {
    const timespec now{0, 0};
    while (::sigtimedwait(&pipe_signal, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    // Close-on-exec drops the original ends when the program starts, while the dup2 copies on 0, 1
    // and 2 stay open. Otherwise the child would hold the write end of its own input and never see
    // it end.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    read = fds[0];
    write = fds[1];
  }
};

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options) {
  Pipe in, out, err;
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();  // no controlling terminal
    ::dup2(in.read, 0);
    ::dup2(out.write, 1);
    ::dup2(err.write, 2);
    // Runs after the standard streams are redirected, so whatever it prints lands in the collected
    // output.
    if (options.in_child) {
      options.in_child();
    }
    Exec(program, arguments, options);
  }
  if (options.started) {
    options.started(child);
  }
  ::close(in.read);
  ::close(out.write);
  ::close(err.write);
  // Feeding and both readings run side by side: a child blocked on one full pipe would otherwise
  // stall the others, and the test with them.
  std::thread feeder([&] {
    WriteUnlessClosed(in.write, options.input);
    ::close(in.write);
  });
  ProcessResult result;
  std::thread error_reader([&] { ReadAll(err.read, result.err); });
  ReadAll(out.read, result.out);
  error_reader.join();
  feeder.join();
  ::close(out.read);
  ::close(err.read);
  // Reaped only after both outputs have ended, so a full pipe cannot keep the child from exiting.
  result.exit_code = ExitCode(child, &result.signal);
  return result;
}

TerminalProcess::TerminalProcess(const std::string& program,
                                 const std::vector<std::string>& arguments,
                                 const ProcessOptions& options) {
  // O_NOCTTY keeps the terminal from becoming the test's own controlling terminal.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  const std::string slave_name = ::ptsname(master_);
  Pipe out, err;
  child_ = ::fork();
  if (child_ == 0) {
    ::setsid();
    // Opened after setsid, because only a session leader without a controlling terminal can take
    // this one with TIOCSCTTY.
    const int slave = ::open(slave_name.c_str(), O_RDWR);
    ::ioctl(slave, TIOCSCTTY, 0);
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    ::dup2(out.write, 1);
    ::dup2(options.error_on_terminal ? slave : err.write, 2);
    ::close(slave);
    Exec(program, arguments, options);
  }
  ::close(out.write);
  ::close(err.write);
  out_ = out.read;
  err_ = err.read;
}

TerminalProcess::~TerminalProcess() {
  // Wait sets child_ to -1, so a child already reaped is neither killed nor waited for again.
  if (child_ > 0) {
    ::kill(child_, SIGKILL);
    ExitCode(child_);
  }
  for (const int fd : {master_, out_, err_}) {
    if (fd >= 0) {
      ::close(fd);
    }
  }
}

std::string TerminalProcess::WaitFor(const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // Searches the whole screen since the start, so text shown before an earlier call matches at
  // once.
  while (screen_.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd wait{master_, POLLIN, 0};
    // The 100 ms limit brings the loop back to the deadline check while the terminal is silent.
    if (::poll(&wait, 1, 100) > 0) {
      char buffer[1024];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      // On Linux, reading the master fails once no process has the terminal open, which ends the
      // wait early.
      if (n <= 0) {
        break;
      }
      screen_.append(buffer, static_cast<std::size_t>(n));
    }
  }
  return screen_;
}

bool TerminalProcess::WaitForEchoOff() {
  return WaitUntil([this] {
    termios settings{};
    return ::tcgetattr(master_, &settings) == 0 && !(settings.c_lflag & ECHO);
  });
}

bool TerminalProcess::Echoes() const {
  termios settings{};
  return ::tcgetattr(master_, &settings) == 0 && (settings.c_lflag & ECHO);
}

void TerminalProcess::Type(const std::string& keys) {
  (void)!::write(master_, keys.data(), keys.size());
}

void TerminalProcess::Signal(int signal_number) {
  ::kill(child_, signal_number);
}

ProcessResult TerminalProcess::Wait() {
  ProcessResult result;
  std::thread error_reader([&] { ReadAll(err_, result.err); });
  ReadAll(out_, result.out);
  error_reader.join();
  // Both outputs have ended by now; the exit code is taken before child_ is cleared, after which
  // pid() gives -1.
  result.exit_code = ExitCode(child_);
  child_ = -1;
  // The text is one the program is not expected to show, so the reading goes on until the terminal
  // closes or kPatience passes; the rest is then in Screen().
  WaitFor("\x01");  // whatever the terminal still has
  return result;
}

}  // namespace kestrune::testing
