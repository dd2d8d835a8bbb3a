#include "ProtectFile.h"

#include "Scrambler.h"

namespace kestrune {

Result ProtectOpenFile(Stream& file, ProtectKey key, const std::function<bool()>& may_begin,
                       ChangeRecorder* recorder) {
  if (file.Size() < MinFileSize) {
    return Result::TooSmall;
  }
  if (Equals(ReadTrailer(file), ProtectedMarker)) {
    return Result::AlreadyProtected;
  }
  if (!may_begin()) {
    return Result::Stopped;
  }
  PlanProtect(file, key).Commit(recorder);
  return Result::Done;
}

}  // namespace kestrune
