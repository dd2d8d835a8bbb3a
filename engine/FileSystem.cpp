/*
 * Answers whether a path is a regular file, and unlinks one with the result ignored.
 */
#include "FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kestrune {

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void RemoveFileIfPossible(const std::string& path) noexcept {
  ::unlink(path.c_str());
}

}  // namespace kestrune
