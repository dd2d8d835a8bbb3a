// Loaded into kestrune-cli with LD_PRELOAD by the signal tests: the second pwrite of a file
// below the folder KESTRUNE_TEST_FOLDER waits, with the file KESTRUNE_TEST_PAUSE present,
// until the test creates that name with ".go" added. A change is then half made: one of its
// writes is done, the others are to come, so that a signal can be delivered in the middle.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "InTestFolder.h"

namespace {

std::atomic<int> writes{0};

void PauseAtTheSecondWrite(int fd) {
  const char* marker = std::getenv("KESTRUNE_TEST_PAUSE");
  if (marker == nullptr || !InTestFolder(fd) || ++writes != 2) {
    return;
  }
  const std::string go = std::string(marker) + ".go";
  ::close(::open(marker, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  // As long as the tests wait for an event (kPatience in Patience.h): 120 s.
  for (int i = 0; i < 12000 && ::access(go.c_str(), F_OK) != 0; ++i) {
    ::usleep(10000);
  }
}

}  // namespace

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
  static const auto real = reinterpret_cast<Pwrite>(::dlsym(RTLD_NEXT, "pwrite"));
  PauseAtTheSecondWrite(fd);
  return real(fd, buffer, count, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset) {
  return pwrite(fd, buffer, count, offset);
}
