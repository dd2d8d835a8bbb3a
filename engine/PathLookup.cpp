#include "PathLookup.h"

#include "FileSystem.h"

namespace kestrune {

PathLookup LookUp(const std::string& path) noexcept {
  const std::error_code error = RegularFileAt(path);
  if (!error) {
    return {PathKind::RegularFile, {}};
  }
  if (error == FileError::NotRegularFile) {
    return {PathKind::NotRegularFile, {}};
  }
  if (error == std::errc::no_such_file_or_directory) {
    return {PathKind::Missing, {}};
  }
  // Only this kind keeps the error; the others explain themselves.
  return {PathKind::Unreachable, error};
}

}  // namespace kestrune
