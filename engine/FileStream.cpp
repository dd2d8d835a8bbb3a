#include "FileStream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Errors.h"

namespace kestrune {
namespace {

int LockExclusive(int fd) {
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

int ClearNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? 0 : errno;
}

// Moves up to `count` bytes with `transfer(offset_in_buffer, bytes_left)`, a pread or pwrite,
// until all moved, the file ended or a call failed; returns what moved.
template <typename Transfer>
std::size_t TransferAll(std::size_t count, Transfer transfer) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = transfer(done, count - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

}  // namespace

FileStream FileStream::OpenExclusive(const std::string& path) {
  Descriptor fd = OpenExisting(path, O_RDWR);
  if (!fd.valid()) {
    throw FileOpenError(path, errno);
  }
  int error = RegularFileError(fd.get());
  if (error == 0) {
    error = LockExclusive(fd.get());
  }
  if (error == 0) {
    error = ClearNonBlocking(fd.get());
  }
  if (error != 0) {
    throw FileOpenError(path, error);
  }
  return FileStream(std::move(fd));
}

std::int64_t FileStream::Size() {
  struct stat info {};
  if (::fstat(fd_.get(), &info) != 0) {
    throw StreamReadError();
  }
  return info.st_size;
}

std::size_t FileStream::Read(void* buffer, std::size_t count) {
  auto* bytes = static_cast<char*>(buffer);
  const std::size_t done = TransferAll(count, [&](std::size_t at, std::size_t left) {
    return ::pread(fd_.get(), bytes + at, left, position_ + static_cast<std::int64_t>(at));
  });
  position_ += static_cast<std::int64_t>(done);
  return done;
}

std::size_t FileStream::Write(const void* buffer, std::size_t count) {
  const auto* bytes = static_cast<const char*>(buffer);
  const std::size_t done = TransferAll(count, [&](std::size_t at, std::size_t left) {
    return ::pwrite(fd_.get(), bytes + at, left, position_ + static_cast<std::int64_t>(at));
  });
  position_ += static_cast<std::int64_t>(done);
  return done;
}

void FileStream::Truncate(std::int64_t size) {
  int result;
  do {
    result = ::ftruncate(fd_.get(), size);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    throw StreamWriteError();
  }
}

void FileStream::Sync() {
  if (::fsync(fd_.get()) != 0) {
    throw StreamWriteError();
  }
}

}  // namespace kestrune
