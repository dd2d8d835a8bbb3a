// Which file a name or an open file is. It holds no system type, so that the engine's
// FileIdentity.h can hand it to the layers above.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

// Which file a name or an open file is, whatever names it has: the device and inode on Linux,
// the volume serial number and file index on Windows. Two names are one file when their ids are
// equal.
struct FileId {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;

  bool operator==(const FileId&) const = default;
};

// Return which file `path` names now, links followed, if it names one and can be asked (no
// access to the file itself is needed: a file another program holds can still be named);
// otherwise nothing, as when no file has the name or a folder on the way may not be searched.
std::optional<FileId> IdOfPath(const std::string& path) noexcept;

}  // namespace kestrune
