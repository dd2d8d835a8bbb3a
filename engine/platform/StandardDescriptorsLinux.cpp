// OpenClosedStandardDescriptors over POSIX descriptors: open() takes the lowest number free, so
// a file opened while one of 0, 1 and 2 is closed would become the program's standard stream.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "StandardDescriptors.h"

namespace kestrune {
namespace {

bool IsClosed(int fd) noexcept {
  return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}

// The lower ones are open by now, so the number open() gives is `fd` itself; another number
// would mean that the descriptor was opened meanwhile by another thread, which cannot be yet.
bool OpenNullOnto(int fd) noexcept {
  const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
  if (opened == fd || opened < 0) {
    return opened == fd;
  }
  ::close(opened);
  return false;
}

}  // namespace

bool OpenClosedStandardDescriptors() noexcept {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (IsClosed(fd) && !OpenNullOnto(fd)) {
      return false;
    }
  }
  return true;
}

}  // namespace kestrune
