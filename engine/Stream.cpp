#include "Stream.h"

#include "Errors.h"

namespace kestrune {

void Stream::ReadBuffer(void* buffer, std::size_t count) {
  try {
    if (Read(buffer, count) == count) {
      return;
    }
    RequireUnchangedByOthers();
  } catch (const StreamReadError& error) {
    throw StreamReadError(error.code(), FileFate::NothingWritten);
  }
  throw StreamReadError({}, FileFate::NothingWritten);
}

}  // namespace kestrune
