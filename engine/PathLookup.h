// What a name is, for the commands: looked up without reading the file, so that nothing waits.
#pragma once

#include <string>
#include <system_error>

namespace kestrune {

enum class PathKind {
  RegularFile,     // an existing regular file, links followed
  Missing,         // nothing, a dangling link included
  NotRegularFile,  // a folder, a FIFO, a socket or a device
  Unreachable,     // it cannot be looked up, such as behind a folder the user may not search
};

struct PathLookup {
  PathKind kind;
  std::error_code error;  // the system's reason, when Unreachable
};

PathLookup LookUp(const std::string& path) noexcept;

}  // namespace kestrune
