#include "FileState.h"

#include "Bytes.h"
#include "FileSystem.h"
#include "Layout.h"

namespace kestrune {

FileState ReadFileState(const std::string& path) {
  std::error_code error = RegularFileAt(path);
  if (error == FileError::NotRegularFile) {
    return {FileKind::NotRegular, {}};
  }
  NativeFile file;
  if (!error) {
    error = NativeFile::Open(path, OpenMode::Read, file);
  }
  std::int64_t size = 0;
  if (!error) {
    error = file.Size(size);
  }
  if (error) {
    return {FileKind::Unreadable, error};
  }
  if (size < MinFileSize) {
    return {FileKind::TooSmall, {}};
  }
  Bytes trailer(MarkerSize);
  std::size_t done = 0;
  error = file.ReadAt(size - MarkerSize, trailer.data(), trailer.size(), done);
  if (error || done != trailer.size()) {
    return {FileKind::Unreadable, error ? error : std::make_error_code(std::errc::io_error)};
  }
  if (Equals(trailer, ProtectedMarker)) {
    return {FileKind::Protected, {}};
  }
  return {Equals(trailer, ReleasedMarker) ? FileKind::Released : FileKind::NotProtected, {}};
}

}  // namespace kestrune
