// Loaded into kestrune-cli with LD_PRELOAD by the failure tests: below the folder
// KESTRUNE_TEST_FOLDER, the Nth pwrite fails with EIO, where KESTRUNE_TEST_FAIL_WRITE is "N",
// or every pwrite from the Nth on, where it is "N-"; every fsync fails too when
// KESTRUNE_TEST_FAIL_FSYNC is set. A disk that fails in the middle of a change, and maybe of
// its put-back.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "InTestFolder.h"

namespace {

std::atomic<int> writes{0};

bool WriteFails(int fd) {
  const char* plan = std::getenv("KESTRUNE_TEST_FAIL_WRITE");
  if (plan == nullptr || !InTestFolder(fd)) {
    return false;
  }
  const std::string nth = plan;
  const int call = ++writes;
  return nth.ends_with("-") ? call >= std::atoi(nth.c_str()) : call == std::atoi(nth.c_str());
}

}  // namespace

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
  static const auto real = reinterpret_cast<Pwrite>(::dlsym(RTLD_NEXT, "pwrite"));
  if (WriteFails(fd)) {
    errno = EIO;
    return -1;
  }
  return real(fd, buffer, count, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset) {
  return pwrite(fd, buffer, count, offset);
}

extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  if (std::getenv("KESTRUNE_TEST_FAIL_FSYNC") != nullptr && InTestFolder(fd)) {
    errno = EIO;
    return -1;
  }
  return real(fd);
}
