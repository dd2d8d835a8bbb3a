// The harness that runs the programs as processes: a child that reads none of its input.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "Process.h"

namespace kestrune::testing {
namespace {

// A child that ends without reading its input closes the pipe under the writer: the write's
// EPIPE ends the writing, and neither the test dies of SIGPIPE nor is one left pending. More
// than a pipe holds, so that the write meets the closed pipe whenever the child ends.
TEST(Process, AChildThatReadsNoInputIsAnAnswerNotASignal) {
  for (int run = 0; run < 20; ++run) {
    const ProcessResult result =
        RunProcess("/bin/sh", {"-c", "exit 3"}, {std::string(1 << 20, 'x'), {}, {}});
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_EQ(result.signal, 0);
  }
  sigset_t pending;
  sigemptyset(&pending);
  ASSERT_EQ(::sigpending(&pending), 0);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

}  // namespace
}  // namespace kestrune::testing
