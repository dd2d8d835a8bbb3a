#include "FileIdentity.h"

namespace kestrune {

std::optional<FileId> IdentityOf(const std::string& path) noexcept {
  FileId id;
  if (IdOfPath(path, id)) {
    return std::nullopt;
  }
  return id;
}

bool StillNames(const std::string& path, const FileId& id) noexcept {
  return IdentityOf(path) == id;
}

}  // namespace kestrune
