/*
 * The checks come before the question and the question before the first write, so each refusal
 * leaves the file as it was.
 */
#include "ProtectFile.h"

#include "Scrambler.h"

namespace kestrune {

Result ProtectOpenFile(Stream& file, ProtectKey key, const std::function<bool()>& may_begin) {
  if (file.Size() < MinFileSize) {
    return Result::TooSmall;
  }
  if (Equals(ReadTrailer(file), ProtectedMarker)) {
    return Result::AlreadyProtected;
  }
  if (!may_begin()) {
    return Result::Stopped;
  }
  ProtectStream(file, key);
  return Result::Done;
}

}  // namespace kestrune
