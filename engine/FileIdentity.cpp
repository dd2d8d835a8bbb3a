/*
 * Turns the system's volume and index numbers for a path into a comparable value.
 */
#include "FileIdentity.h"

#include "FileSystem.h"

namespace kestrune {

std::optional<FileIdentity> IdentityOf(const std::string& path) noexcept {
  FileId id;
  if (IdOfPath(path, id)) {
    return std::nullopt;
  }
  return FileIdentity(id.volume, id.index);
}

bool StillNames(const std::string& path, const FileIdentity& id) noexcept {
  // An empty optional never equals an id.
  return IdentityOf(path) == id;
}

}  // namespace kestrune
