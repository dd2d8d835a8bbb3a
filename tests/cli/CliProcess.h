// kestrune-cli driven as a real process, shared by its process tests: the program, a pass that
// must never be seen in any output, shells around it for a standard stream that is the
// terminal itself, preloaded libraries that pause its reads, and what a terminal is sent.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <thread>

#include "ChildProcess.h"
#include "FileImages.h"
#include "FileSystem.h"
#include "LockHolder.h"
#include "Patience.h"
#include "PipedProcess.h"
#include "Process.h"
#include "RecordingWindow.h"
#include "TempDir.h"

namespace kestrune::testing {

inline const std::string kCli = KESTRUNE_CLI;
inline const std::string kPass = "8675309123";  // never to be seen in any output

inline ProcessResult Cli(const std::vector<std::string>& arguments, const std::string& input = "",
                         std::vector<std::string> environment = {}) {
  return RunProcess(kCli, arguments, {input, std::move(environment), {}});
}

// Through a shell, for a standard input or output that is the pseudo-terminal itself.
inline std::vector<std::string> ShellArguments(const std::string& redirection,
                                               const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {"-c", "exec \"$0\" \"$@\" " + redirection, kCli};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

inline std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

inline void ExpectPassNowhere(const ProcessResult& result) {
  EXPECT_EQ(result.out.find(kPass), std::string::npos) << result.out;
  EXPECT_EQ(result.err.find(kPass), std::string::npos) << result.err;
}

// With standard error on the terminal, the checksum's progress is drawn in place and erased.
// Where the terminal may not take ESC [ K, the line is covered with blanks instead.
struct TerminalKind {
  const char* term;
  std::string draw;   // what begins each drawing
  std::string erase;  // what erases the line of `width` characters
};

inline std::string Erased(const TerminalKind& kind, std::size_t width) {
  return kind.erase.empty() ? "\r" + std::string(width, ' ') + "\r" : kind.erase;
}

inline const TerminalKind kTerminalKinds[] = {
    {"TERM=xterm-256color", "\r\x1b[K", "\r\x1b[K"},
    {"TERM=dumb", "\r", ""},
    {"TERM=", "\r", ""},
};

inline ByteVector ProtectedByTheWindow(const ByteVector& data, const std::string& pass) {
  TempDir dir;
  WriteFile(dir.Path("window.bin"), data);
  RecordingWindow window;
  window.path = dir.Path("window.bin");
  window.pass = pass;
  Protect(window);
  return ReadFile(dir.Path("window.bin"));
}

// The path as a shell takes it, between single quotes.
inline std::string ShellQuoted(const std::string& path) {
  return "'" + path + "'";
}

// The reads paused for kestrune-cli run through a shell: the library is preloaded into it
// alone, not into the shell (which a sanitizer's library would not load into).
inline std::vector<std::string> PausedReads(const std::string& marker) {
  return {"KESTRUNE_TEST_PRELOAD=" KESTRUNE_PAUSE_IN_READ, "KESTRUNE_TEST_PAUSE_READ=" + marker,
          "ASAN_OPTIONS=verify_asan_link_order=0"};
}

inline std::vector<std::string> PreloadedShellArguments(const std::string& redirection,
                                                        const std::vector<std::string>& arguments) {
  std::vector<std::string> words = ShellArguments(redirection, arguments);
  words[1] = "export LD_PRELOAD=\"$KESTRUNE_TEST_PRELOAD\"; " + words[1];
  return words;
}

inline void WaitForMarker(const std::string& marker) {
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(marker); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // every worker in its read
}

}  // namespace kestrune::testing
