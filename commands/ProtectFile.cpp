/*
 * Reads and judges the file before asking, and asks before writing. The pass check must be taken
 * while the blocks are still plain, so it precedes ProtectStream. A refusal or a stop leaves it
 * unset.
 */
#include "ProtectFile.h"

#include "PassCheck.h"
#include "Scrambler.h"

namespace kestrune {

Result ProtectOpenFile(Stream& file, ProtectKey key, const std::function<bool()>& may_begin,
                       std::uint32_t* pass_check, ChangeRecorder* recorder) {
  if (file.Size() < MinFileSize) {
    return Result::TooSmall;
  }
  if (Equals(ReadTrailer(file), ProtectedMarker)) {
    return Result::AlreadyProtected;
  }
  if (!may_begin()) {
    return Result::Stopped;
  }
  // Known before the first write, for the change's record too.
  if (pass_check != nullptr) {
    *pass_check = PassCheckOfPlainFile(file);
  }
  ProtectStream(file, key, recorder);
  return Result::Done;
}

}  // namespace kestrune
