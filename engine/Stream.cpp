/*
 * Turns short reads and writes into exceptions, telling a system failure from another program's
 * change.
 */
#include "Stream.h"

#include "Errors.h"

namespace kestrune {

void Stream::ReadBuffer(void* buffer, std::size_t count) {
  if (Read(buffer, count) == count) {
    return;
  }
  std::error_code error = LastError();
  if (!error) {
    try {
      if (!UnchangedByOthers()) {
        throw FileChangedError(Name(), FileFate::NothingWritten);
      }
    } catch (const StreamReadError& size_unknown) {
      // The failed size query's reason stands in for the missing read error.
      error = size_unknown.code();
    }
  }
  // The code is still empty when the file simply ended.
  throw StreamReadError(error, FileFate::NothingWritten);
}

void Stream::WriteBuffer(const void* buffer, std::size_t count) {
  if (Write(buffer, count) != count) {
    throw StreamWriteError(LastError());
  }
}

}  // namespace kestrune
