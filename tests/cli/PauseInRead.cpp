// Loaded into kestrune-cli with LD_PRELOAD: the reads of the files whose names end in ".bin"
// wait, with KESTRUNE_TEST_PAUSE_READ naming a marker, until the test lets them go (so that an
// interrupt comes after a file was opened and before its first write, or keys are typed while a
// checksum runs), or, with KESTRUNE_TEST_SLOW_READ set, are slowed to 1 MiB/s (so that a
// checksum lasts).
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "PauseUntilGo.h"

namespace {

bool IsTestFile(int fd) {
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), path, sizeof path);
  return n > 4 && std::string(path, static_cast<std::size_t>(n)).ends_with(".bin");
}

void Hold(int fd, std::size_t count) {
  if (!IsTestFile(fd)) {
    return;
  }
  if (const char* marker = std::getenv("KESTRUNE_TEST_PAUSE_READ")) {
    PauseUntilGo(marker);
  }
  if (std::getenv("KESTRUNE_TEST_SLOW_READ") != nullptr) {
    ::usleep(static_cast<useconds_t>(count * 1000000 / (1024 * 1024)));
  }
}

using Pread = ssize_t (*)(int, void*, size_t, off_t);

}  // namespace

extern "C" ssize_t pread(int fd, void* data, size_t count, off_t offset) {
  static const auto real = reinterpret_cast<Pread>(::dlsym(RTLD_NEXT, "pread"));
  Hold(fd, count);
  return real(fd, data, count, offset);
}

extern "C" ssize_t pread64(int fd, void* data, size_t count, off_t offset) {
  static const auto real = reinterpret_cast<Pread>(::dlsym(RTLD_NEXT, "pread64"));
  Hold(fd, count);
  return real(fd, data, count, offset);
}
