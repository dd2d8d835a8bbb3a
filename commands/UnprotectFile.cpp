#include "UnprotectFile.h"

#include "Scrambler.h"

namespace kestrune {

Result UnprotectOpenFile(Stream& file, ProtectKey key, const std::function<bool()>& confirm,
                         const std::function<bool()>& may_begin, ChangeRecorder* recorder) {
  if (file.Size() < MinFileSize) {
    return Result::TooSmall;
  }
  Bytes trailer = ReadTrailer(file);
  if (!Equals(trailer, ProtectedMarker)) {
    return Result::NotProtected;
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
