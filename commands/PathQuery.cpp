/*
 * Both questions go to the lookup functions afresh on each call; no answer is kept here.
 */
#include "PathQuery.h"

#include "PathLookup.h"

namespace kestrune {

bool NamesExistingFile(const std::string& path) {
  return LookUp(path).kind == PathKind::RegularFile;
}

std::optional<FileIdentity> FileNamedBy(const std::string& path) {
  return IdentityOf(path);
}

}  // namespace kestrune
