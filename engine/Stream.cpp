#include "Stream.h"

#include "Errors.h"

namespace kestrune {

void Stream::ReadBuffer(void* buffer, std::size_t count) {
  if (Read(buffer, count) != count) {
    const std::error_code error = LastError();
    if (!error && !UnchangedByOthers()) {
      throw FileChangedError(Name(), FileFate::NothingWritten);
    }
    throw StreamReadError(error, FileFate::NothingWritten);
  }
}

void Stream::WriteBuffer(const void* buffer, std::size_t count) {
  if (Write(buffer, count) != count) {
    throw StreamWriteError(LastError());
  }
}

}  // namespace kestrune
