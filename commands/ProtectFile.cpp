#include "ProtectFile.h"

#include "FileStream.h"
#include "Scrambler.h"

namespace kestrune {

ProtectOutcome ProtectFile(const std::string& path, ProtectKey key,
                           const std::function<void()>& on_change_start) {
  FileStream file = FileStream::OpenExclusive(path);
  const ProtectOutcome outcome = ProtectOpenFile(file, key, on_change_start);
  file.Close();
  return outcome;
}

ProtectOutcome ProtectOpenFile(Stream& file, ProtectKey key,
                               const std::function<void()>& on_change_start) {
  if (file.Size() < MinFileSize) {
    return ProtectOutcome::TooSmall;
  }
  if (Equals(ReadTrailer(file), ProtectedMarker)) {
    return ProtectOutcome::AlreadyProtected;
  }
  on_change_start();
  ProtectStream(file, key);
  return ProtectOutcome::Protected;
}

}  // namespace kestrune
