#include "PathQuery.h"

#include "FileSystem.h"

namespace kestrune {

bool NamesExistingFile(const std::string& path) {
  return FileExists(path);
}

}  // namespace kestrune
