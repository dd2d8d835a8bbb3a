// What the libraries and test programs that stand in for the C library's calls share: the
// call they stand in for, and the path of the file behind a descriptor. Linux only.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

namespace kestrune::interposed {

// The C library's own `name`, as it would be without the stand-in.
template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Return the path of the file open at `fd`, as /proc tells it; empty if it tells none.
inline std::string PathOf(int fd) {
  char link[64];
  char target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace kestrune::interposed
