// Shared by the libraries that the tests preload into kestrune-cli: whether a descriptor is of
// a file below the folder KESTRUNE_TEST_FOLDER, the only files they interfere with.
#pragma once

#include <cstdlib>
#include <string>

#include "Interposed.h"

inline bool InTestFolder(int fd) {
  const char* folder = std::getenv("KESTRUNE_TEST_FOLDER");
  return folder != nullptr &&
         kestrune::interposed::PathOf(fd).rfind(std::string(folder) + "/", 0) == 0;
}
