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
  Bytes trailer = ReadTrailer(file);
  if (!Equals(trailer, ProtectedMarker)) {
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
  StreamChange change = PlanUnprotect(file, key);
  change.Stage(file.Size() - MarkerSize, std::move(trailer), ToBytes(ReleasedMarker));
  change.Commit(recorder);
  return Result::Done;
}

}  // namespace kestrune
