/*
 * Holds a file descriptor's release, the open call and the test for a regular file, each passing
 * failure on through errno or its value.
 */
#include "Descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kestrune {

// Setting fd_ to -1 turns a later Close, or the destructor's, into a no-op returning 0.
int Descriptor::Close() noexcept {
  const int result = fd_ >= 0 ? ::close(fd_) : 0;
  fd_ = -1;
  return result;
}

Descriptor OpenExisting(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  return Descriptor(fd);
}

int RegularFileError(int fd, std::int64_t* size) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    return errno;
  }
  if (S_ISDIR(info.st_mode)) {
    return EISDIR;
  }
  if (!S_ISREG(info.st_mode)) {
    return EINVAL;
  }
  if (size != nullptr) {
    *size = info.st_size;
  }
  return 0;
}

}  // namespace kestrune
