/*
 * Starts a program with its standard input, output and error on pipes and lets a test drive it
 * step by step. The constructor forks the child and starts a thread that gathers standard error,
 * while standard output is read on request by ReadLine. Wait reaps the child, collects the
 * remaining output and joins the thread; the destructor kills and reaps a child that was not
 * waited for.
 */
#include "PipedProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <stdexcept>

#include "Patience.h"

extern char** environ;

namespace kestrune::testing {
namespace {

void MakePipe(int fds[2]) {
  // Close-on-exec keeps the pipes' own descriptors out of the program; the copies dup2 makes on 0,
  // 1 and 2 lack the flag and stay open.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
}

std::string NameOf(const std::string& variable) {
  return variable.substr(0, variable.find('='));
}

// This process's environment with `added` in it, made before fork: the child only execs.
std::vector<std::string> Environment(const std::vector<std::string>& added) {
  // An added variable replaces an inherited one of the same name: with A=1 added, an inherited A=2
  // is dropped and B=3 kept.
  std::vector<std::string> all = added;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string name = NameOf(*variable);
    bool replaced = false;
    for (const auto& mine : added) {
      replaced = replaced || NameOf(mine) == name;
    }
    if (!replaced) {
      all.emplace_back(*variable);
    }
  }
  return all;
}

// The pointers lead into `words`, which must outlive them unchanged; the null at the end is what
// execve stops at.
std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (auto& word : words) {
    pointers.push_back(word.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

void CloseIfOpen(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

bool Exited(pid_t child, int& status) {
  // With WNOHANG waitpid returns 0 while the child runs. True means it has been reaped, so
  // `status` can't be fetched again.
  return ::waitpid(child, &status, WNOHANG) == child;
}

}  // namespace

PipedProcess::PipedProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment) {
  std::vector<std::string> argv_words = {program};
  argv_words.insert(argv_words.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env_words = Environment(environment);
  const std::vector<char*> argv = Pointers(argv_words);
  const std::vector<char*> envp = Pointers(env_words);
  int in[2], out[2], err[2];
  MakePipe(in);
  MakePipe(out);
  MakePipe(err);
  child_ = ::fork();
  if (child_ == 0) {
    ::setsid();  // no controlling terminal
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  in_ = in[1];
  out_ = out[0];
  err_ = err[0];
  // Reading all along keeps the child from blocking on a full error pipe. The text may be used
  // only after the join.
  err_reader_ = std::thread([this] {
    char buffer[4096];
    for (ssize_t n; (n = ::read(err_, buffer, sizeof buffer)) > 0;) {
      err_text_.append(buffer, static_cast<std::size_t>(n));
    }
  });
}

PipedProcess::~PipedProcess() {
  if (child_ > 0) {
    ::kill(child_, SIGKILL);
    Wait();
  }
  if (err_reader_.joinable()) {
    err_reader_.join();
  }
  for (int* fd : {&in_, &out_, &err_}) {
    CloseIfOpen(*fd);
  }
}

void PipedProcess::Write(const std::string& text) {
  (void)!::write(in_, text.data(), text.size());
}

std::string PipedProcess::ReadLine() {
  std::string line;
  for (char c = 0; line.empty() || line.back() != '\n'; line += c) {
    pollfd wait{out_, POLLIN, 0};
    // Breaking off skips `line += c`, so an empty result means end of output, an error or 10 s of
    // silence.
    if (::poll(&wait, 1, 10000) <= 0 || ::read(out_, &c, 1) != 1) {
      break;
    }
  }
  return line;
}

void PipedProcess::CloseOutput() {
  CloseIfOpen(out_);
}

bool PipedProcess::WaitUntilHeld(int signal_number) {
  // Signal n is bit n - 1 of the hexadecimal mask: SIGTERM, 15, is 0x4000.
  const auto bit = std::uint64_t{1} << (signal_number - 1);
  return WaitUntil([&] {
    std::ifstream status("/proc/" + std::to_string(child_) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("SigBlk:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) & bit)) {
        return true;
      }
    }
    return false;
  });
}

void PipedProcess::Signal(int signal_number) {
  ::kill(child_, signal_number);
}

ProcessResult PipedProcess::Wait() {
  int status = 0;
  const bool exited = WaitUntil([&] { return Exited(child_, status); });
  if (!exited) {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, &status, 0);
  }
  // The reaped process number may be reused, so the destructor must not signal it.
  child_ = -1;
  CloseIfOpen(in_);
  ProcessResult result;
  for (std::string line; out_ >= 0 && !(line = ReadLine()).empty();) {
    result.out += line;
  }
  err_reader_.join();
  result.err = err_text_;
  result.exit_code = exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace kestrune::testing
