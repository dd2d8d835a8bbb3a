/*
 * Puts every refusal before the question, and the question before the first write. The key is
 * tried against the pass check only when one was given; without it, any key goes on to the
 * question.
 */
#include "UnprotectFile.h"

#include "PassCheck.h"
#include "Scrambler.h"

namespace kestrune {

Result UnprotectOpenFile(Stream& file, ProtectKey key, const std::function<bool()>& confirm,
                         const std::function<bool()>& may_begin,
                         std::optional<std::uint32_t> pass_check, ChangeRecorder* recorder) {
  if (file.Size() < MinFileSize) {
    return Result::TooSmall;
  }
  if (!Equals(ReadTrailer(file), ProtectedMarker)) {
    return Result::NotProtected;
  }
  if (pass_check && PassCheckWithKey(file, key) != *pass_check) {
    return Result::WrongPass;
  }
  if (!confirm()) {
    return Result::Declined;
  }
  if (!may_begin()) {
    return Result::Stopped;
  }
  UnprotectStream(file, key, recorder);
  return Result::Done;
}

}  // namespace kestrune
