#include "UnprotectFile.h"

#include "FileStream.h"
#include "Scrambler.h"

namespace kestrune {

UnprotectOutcome UnprotectFile(const std::string& path, ProtectKey key,
                               const std::function<bool()>& confirm,
                               const std::function<void()>& on_change_start) {
  FileStream file = FileStream::OpenExclusive(path);
  const UnprotectOutcome outcome = UnprotectOpenFile(file, key, confirm, on_change_start);
  file.Close();
  return outcome;
}

UnprotectOutcome UnprotectOpenFile(Stream& file, ProtectKey key,
                                   const std::function<bool()>& confirm,
                                   const std::function<void()>& on_change_start) {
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
  on_change_start();
  StreamChange change = PlanUnprotect(file, key);
  change.Stage(file.Size() - MarkerSize, std::move(trailer), ToBytes(ReleasedMarker));
  change.Commit();
  return UnprotectOutcome::Unprotected;
}

}  // namespace kestrune
