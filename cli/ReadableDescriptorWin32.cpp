#include <io.h>

#include <cstdint>

#include "ReadableDescriptor.h"

namespace kestrune::cli {

// The C runtime's number has a handle only when it is open: -1 for a number it never opened,
// -2 for a standard stream the process was started without. Whether the handle may be read is
// not asked: Windows has no documented call that tells a handle's access, and a read of a
// handle opened only for writing fails at once, so the pass is "could not be read", never
// waited for.
bool OpenForReading(int fd) {
  const std::intptr_t handle = ::_get_osfhandle(fd);
  return handle != -1 && handle != -2;
}

}  // namespace kestrune::cli
