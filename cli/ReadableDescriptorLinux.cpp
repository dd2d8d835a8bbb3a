#include <fcntl.h>

#include "ReadableDescriptor.h"

namespace kestrune::cli {

// A descriptor opened with O_PATH reads nothing, whatever its access mode says.
bool OpenForReading(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags == -1 || (flags & O_PATH) != 0) {
    return false;
  }
  const int access = flags & O_ACCMODE;
  return access == O_RDONLY || access == O_RDWR;
}

}  // namespace kestrune::cli
