#include "FileStream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <utility>

#include "Errors.h"

namespace kestrune {
namespace {

// O_NONBLOCK keeps open() from waiting on a FIFO or a device; the file type is checked
// right after, before anything is read.
int OpenReadWrite(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int CheckRegularFile(int fd) {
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
  return 0;
}

int LockExclusive(int fd) {
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

}  // namespace

FileStream FileStream::OpenExclusive(const std::string& path) {
  const int fd = OpenReadWrite(path);
  if (fd < 0) {
    throw FileOpenError(path, errno);
  }
  FileStream stream(fd);
  if (const int error = CheckRegularFile(fd); error != 0) {
    throw FileOpenError(path, error);
  }
  if (const int error = LockExclusive(fd); error != 0) {
    throw FileOpenError(path, error);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    throw FileOpenError(path, errno);
  }
  return stream;
}

FileStream::FileStream(FileStream&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), position_(other.position_) {}

FileStream& FileStream::operator=(FileStream&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    position_ = other.position_;
  }
  return *this;
}

FileStream::~FileStream() {
  Close();
}

void FileStream::Close() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);  // also releases the lock; EINTR must not be retried on Linux
    fd_ = -1;
  }
}

std::int64_t FileStream::Size() {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    throw StreamReadError();
  }
  return info.st_size;
}

std::size_t FileStream::Read(void* buffer, std::size_t count) {
  auto* bytes = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd_, bytes + done, count - done, position_);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    done += static_cast<std::size_t>(n);
    position_ += n;
  }
  return done;
}

std::size_t FileStream::Write(const void* buffer, std::size_t count) {
  const auto* bytes = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pwrite(fd_, bytes + done, count - done, position_);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    done += static_cast<std::size_t>(n);
    position_ += n;
  }
  return done;
}

void FileStream::Truncate(std::int64_t size) {
  int result;
  do {
    result = ::ftruncate(fd_, size);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    throw StreamWriteError();
  }
}

void FileStream::Sync() {
  if (::fsync(fd_) != 0) {
    throw StreamWriteError();
  }
}

}  // namespace kestrune
