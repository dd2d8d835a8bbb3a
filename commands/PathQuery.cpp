/*
 * Looks the path up afresh on each call and keeps nothing.
 */
#include "PathQuery.h"

#include "PathLookup.h"

namespace kestrune {

bool NamesExistingFile(const std::string& path) {
  return LookUp(path).kind == PathKind::RegularFile;
}

}  // namespace kestrune
