// An owned file descriptor and the few calls on it that the engine shares.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace kestrune {

// Closes on every path. Non-copyable, noexcept moves; the destructor never throws and
// ignores a failed close.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) noexcept : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }

  int get() const noexcept { return fd_; }
  bool valid() const noexcept { return fd_ >= 0; }
  // Returns close()'s result; the descriptor is released either way (Linux must not retry).
  int Close() noexcept;

 private:
  int fd_ = -1;
};

// Opens an existing file with `flags`, retrying on EINTR. O_NONBLOCK keeps the open from
// waiting on a FIFO or a device; check RegularFileError before reading. An invalid
// descriptor, with errno set, on failure.
Descriptor OpenExisting(const std::string& path, int flags);

// 0 for a regular file (its size stored in `size` when given), EISDIR for a folder, EINVAL
// for any other kind, or fstat's errno.
int RegularFileError(int fd, std::int64_t* size = nullptr);

}  // namespace kestrune
