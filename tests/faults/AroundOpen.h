// Lets a test act on a name at the very moment the program opens it: right before its own open
// call of one path, and right after it, as another program could between any look at the name
// and the open, or between the open and any look after it. Linked into one test program only:
// its open and open64 take the place of the C library's for every call in that program.
#pragma once

#include <functional>
#include <string>

namespace kestrune::testing {

// The next open of exactly `path` runs `before`, then the open, then `after`, on the thread
// that opens; later opens run as they would. What the actions open is not counted.
void AroundNextOpenOf(const std::string& path, std::function<void()> before,
                      std::function<void()> after);
// Returns whether the actions ran since they were set, and forgets them if they did not.
bool EndAroundOpen();

}  // namespace kestrune::testing
