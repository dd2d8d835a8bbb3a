// What FileStream::OpenExclusive says when it refuses a path, shared by the systems' tests.
#pragma once

#include <string>

#include "Errors.h"
#include "FileStream.h"

namespace kestrune::testing {

inline std::string OpenErrorText(const std::string& path) {
  try {
    FileStream::OpenExclusive(path);
  } catch (const FileOpenError& error) {
    return error.what();
  }
  return "opened";
}

}  // namespace kestrune::testing
