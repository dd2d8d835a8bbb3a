// What a file is, as far as its size and trailer tell, read without taking it.
#pragma once

#include <string>
#include <system_error>

namespace kestrune {

enum class FileKind {
  Protected,     // ends in "protect"
  Released,      // ends in "noprote"
  NotProtected,  // large enough, no trailer
  TooSmall,      // under MinFileSize bytes
  NotRegular,    // a folder, a FIFO, a socket, a device
  Unreadable,    // missing, not permitted, in use, or failing to read
};

struct FileState {
  FileKind kind;
  std::error_code error;  // why, when Unreadable
};

// Looks the path up first, so that what is no regular file is never opened; then opens the
// file for reading only, with no lock, and reads its size and last bytes.
FileState ReadFileState(const std::string& path);

}  // namespace kestrune
