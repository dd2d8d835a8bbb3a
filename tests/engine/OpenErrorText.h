// What FileStream::OpenExclusive says when it refuses a path, shared by the systems' tests.
#pragma once

#include <string>

#include "Errors.h"
#include "FileStream.h"
#include "FileSystem.h"

namespace kestrune::testing {

// The path as the messages quote it: made absolute, between double quotes.
inline std::string Quoted(const std::string& path) {
  // Appended, not "\"" + ...: GCC 12 at -O3 warns wrongly (-Wrestrict) on that.
  std::string quoted(1, '"');
  quoted += DisplayPath(path);
  quoted += '"';
  return quoted;
}

inline std::string OpenErrorText(const std::string& path) {
  try {
    FileStream::OpenExclusive(path);
  } catch (const FileOpenError& error) {
    return error.what();
  }
  return "opened";
}

}  // namespace kestrune::testing
