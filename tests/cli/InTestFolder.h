// Shared by the libraries that the tests preload into kestrune-cli: whether a descriptor is of
// a file below the folder KESTRUNE_TEST_FOLDER, the only files they interfere with.
#pragma once

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

inline bool InTestFolder(int fd) {
  const char* folder = std::getenv("KESTRUNE_TEST_FOLDER");
  char link[64];
  char target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  return folder != nullptr && n > 0 &&
         std::string(target, static_cast<std::size_t>(n)).rfind(std::string(folder) + "/", 0) == 0;
}
