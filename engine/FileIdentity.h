// Whether a name still names the file it named: for the commands, which hold a name across a
// question or a checksum and must not act on another file that was moved onto it meanwhile.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

// Which file a name or an open file is, whatever names it has: the device and inode on Linux,
// the volume serial number and file index on Windows.
class FileIdentity {
 public:
  FileIdentity(std::uint64_t volume, std::uint64_t index) noexcept
      : volume_(volume), index_(index) {}

  bool operator==(const FileIdentity&) const = default;

  std::uint64_t volume() const noexcept { return volume_; }
  std::uint64_t index() const noexcept { return index_; }

 private:
  std::uint64_t volume_;
  std::uint64_t index_;
};

// Which file `path` names now (links followed); nothing when it names none or cannot be asked.
std::optional<FileIdentity> IdentityOf(const std::string& path) noexcept;

// Whether `path` names the file `id` now; false when it names another file or none.
bool StillNames(const std::string& path, const FileIdentity& id) noexcept;

}  // namespace kestrune
