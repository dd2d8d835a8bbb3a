#include "Stream.h"

#include "Errors.h"

namespace kestrune {

void Stream::ReadBuffer(void* buffer, std::size_t count) {
  if (Read(buffer, count) != count) {
    if (!UnchangedByOthers()) {
      throw FileChangedError(Name(), FileChangedError::Outcome::NothingWritten);
    }
    throw StreamReadError();
  }
}

void Stream::WriteBuffer(const void* buffer, std::size_t count) {
  if (Write(buffer, count) != count) {
    throw StreamWriteError();
  }
}

}  // namespace kestrune
