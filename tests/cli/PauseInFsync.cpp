// Loaded into kestrune-cli with LD_PRELOAD by the interrupt test: every fsync waits, with the
// file named by KESTRUNE_TEST_PAUSE present, until the test creates that name with ".go"
// added. So an interrupt can be delivered while changes are on their way to the disk.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

#include "PauseUntilGo.h"

extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  if (const char* marker = std::getenv("KESTRUNE_TEST_PAUSE")) {
    PauseUntilGo(marker);
  }
  return real(fd);
}
