/*
 * Reads the file's state afresh and compares nothing but its kind.
 */
#include "ChecksumFileBelongs.h"

namespace kestrune {

bool ChecksumFileBelongsTo(const std::string& path, FileKind changed_to) {
  return ReadFileState(path).kind == changed_to;
}

}  // namespace kestrune
