// Runs a piece of a test in a forked child, for what must not touch the test process:
// dropped privileges, resource limits, mount namespaces.
#pragma once

#include <functional>

namespace kestrune::testing {

// The child's exit code (the body's result), or -1 when it did not exit normally.
int ExitCodeOfChild(const std::function<int()>& body);

// Runs `check` in a child without root's privileges (as nobody); 0 when it held, 1 when it
// did not, 2 when the privileges could not be dropped.
int ExitCodeAsNobody(const std::function<bool()>& check);

}  // namespace kestrune::testing
