#include "FileIdentity.h"

namespace kestrune {

bool StillNames(const std::string& path, const FileId& id) noexcept {
  return IdOfPath(path) == id;
}

}  // namespace kestrune
