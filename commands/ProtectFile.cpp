#include "ProtectFile.h"

#include "FileStream.h"
#include "Scrambler.h"

namespace kestrune {

ProtectOutcome ProtectFile(const std::string& path, ProtectKey key,
                           const std::function<bool()>& may_begin) {
  FileStream file = FileStream::OpenExclusive(path);
  const ProtectOutcome outcome = ProtectOpenFile(file, key, may_begin);
  file.Close();
  return outcome;
}

ProtectOutcome ProtectOpenFile(Stream& file, ProtectKey key,
                               const std::function<bool()>& may_begin) {
  if (file.Size() < MinFileSize) {
    return ProtectOutcome::TooSmall;
  }
  if (Equals(ReadTrailer(file), ProtectedMarker)) {
    return ProtectOutcome::AlreadyProtected;
  }
  if (!may_begin()) {
    return ProtectOutcome::Stopped;
  }
  ProtectStream(file, key);
  return ProtectOutcome::Protected;
}

}  // namespace kestrune
