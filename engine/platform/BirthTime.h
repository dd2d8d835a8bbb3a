// When a file was made: with the device and inode, it tells a file from a later one that was
// given the same inode number after the first was removed.
#pragma once

#include <cstdint>

namespace kestrune {

// NativeFile::Birth gives it: statx's birth time on Linux; never on Windows, where the file
// index alone tells a later file from a former one (FoldersWin32.cpp).
struct FileBirth {
  bool known = false;  // false where the file system does not keep it
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;

  bool operator==(const FileBirth&) const = default;
};

}  // namespace kestrune
