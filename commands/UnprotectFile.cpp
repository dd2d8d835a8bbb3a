#include "UnprotectFile.h"

#include "FileStream.h"
#include "Scrambler.h"

namespace kestrune {

UnprotectOutcome UnprotectFile(const std::string& path, ProtectKey key,
                               const std::function<bool()>& confirm,
                               const std::function<bool()>& may_begin) {
  FileStream file = FileStream::OpenExclusive(path);
  const UnprotectOutcome outcome = UnprotectOpenFile(file, key, confirm, may_begin);
  file.Close();
  return outcome;
}

UnprotectOutcome UnprotectOpenFile(Stream& file, ProtectKey key,
                                   const std::function<bool()>& confirm,
                                   const std::function<bool()>& may_begin) {
  if (file.Size() < MinFileSize) {
    return UnprotectOutcome::TooSmall;
  }
  Bytes trailer = ReadTrailer(file);
  if (!Equals(trailer, ProtectedMarker)) {
    return UnprotectOutcome::NotProtected;
  }
  if (!confirm()) {
    return UnprotectOutcome::Declined;
  }
  if (!may_begin()) {
    return UnprotectOutcome::Stopped;
  }
  StreamChange change = PlanUnprotect(file, key);
  change.Stage(file.Size() - MarkerSize, std::move(trailer), ToBytes(ReleasedMarker));
  change.Commit();
  return UnprotectOutcome::Unprotected;
}

}  // namespace kestrune
