/*
 * Forks, runs a callback in the child and returns its result through the exit status, which keeps
 * only the low eight bits.
 */
#include "ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

namespace kestrune::testing {

int ExitCodeOfChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child < 0) {
    return -1;
  }
  if (child == 0) {
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ExitCodeAsNobody(const std::function<bool()>& check) {
  return ExitCodeOfChild([&check] {
    constexpr uid_t kNobody = 65534;
    // Group before user: without root's user id, setgid would be refused.
    if (::getuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      return 2;
    }
    return check() ? 0 : 1;
  });
}

}  // namespace kestrune::testing
