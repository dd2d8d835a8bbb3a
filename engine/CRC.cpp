#include "CRC.h"

#include <fcntl.h>
#include <isa-l/crc.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

namespace kestrune {
namespace {

// Closes on every path; a failure to close changes nothing.
class ReadHandle {
 public:
  explicit ReadHandle(const std::string& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)) {}
  ReadHandle(const ReadHandle&) = delete;
  ReadHandle& operator=(const ReadHandle&) = delete;
  ~ReadHandle() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

// A process that holds the file exclusively shares no writing with us.
bool UsableRegularFile(int fd, std::int64_t& size) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    return false;
  }
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    return false;
  }
  size = info.st_size;
  return true;
}

// Page-aligned: the kernel copies into a buffer that is off by a few bytes from a page
// boundary several times slower (measured: 2.6 against 10 GB/s).
struct FreeDeleter {
  void operator()(std::uint8_t* p) const { std::free(p); }
};
using AlignedBuffer = std::unique_ptr<std::uint8_t, FreeDeleter>;

AlignedBuffer AllocateBuffer() {
  constexpr std::size_t kPage = 4096;
  static_assert(CrcBufferSize % kPage == 0);
  auto* raw = static_cast<std::uint8_t*>(std::aligned_alloc(kPage, CrcBufferSize));
  if (raw == nullptr) {
    throw std::bad_alloc();
  }
  return AlignedBuffer(raw);
}

// Reads exactly `size` bytes through the buffer; false if the file ends early or fails.
bool ChecksumOf(int fd, std::int64_t size, std::uint32_t& crc) {
  const AlignedBuffer buffer = AllocateBuffer();
  std::uint32_t conditioned = 0;
  std::int64_t offset = 0;
  while (offset < size) {
    const auto wanted =
        static_cast<std::size_t>(std::min<std::int64_t>(size - offset, CrcBufferSize));
    const ssize_t n = ::pread(fd, buffer.get(), wanted, offset);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    conditioned = crc32_gzip_refl(conditioned, buffer.get(), static_cast<std::uint64_t>(n));
    offset += n;
  }
  crc = conditioned;
  return true;
}

}  // namespace

std::uint32_t UpdateCrc32(std::uint32_t crc, const void* buffer, std::size_t length) {
  // ISA-L conditions its seed and its result; undo both to step the raw register.
  return ~crc32_gzip_refl(~crc, static_cast<const unsigned char*>(buffer), length);
}

bool GetFileCrc32(const std::string& path, std::uint32_t& result) {
  try {
    const ReadHandle file(path);
    std::int64_t size = 0;
    if (file.fd() < 0 || !UsableRegularFile(file.fd(), size) || size >= CrcMaxFileSize) {
      return false;
    }
    std::uint32_t crc = 0;
    if (!ChecksumOf(file.fd(), size, crc)) {
      return false;
    }
    result = crc;
    return true;
  } catch (...) {
    return false;  // the buffer could not be had
  }
}

}  // namespace kestrune
