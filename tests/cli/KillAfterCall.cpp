// Loaded into kestrune-cli with LD_PRELOAD by the kill tests: below the folder
// KESTRUNE_TEST_FOLDER (the file's folder and the state folder both lie there), the process
// is killed with SIGKILL right after the Nth write, sync, rename or removal returns, where
// KESTRUNE_TEST_KILL_AFTER is "N". Nothing can hold SIGKILL: it is a crash of the program at
// that very moment, with everything it wrote in the system's cache.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "InTestFolder.h"
#include "Interposed.h"

namespace {

using kestrune::interposed::Real;

std::atomic<int> calls{0};

void KillIfNth() {
  const char* nth = std::getenv("KESTRUNE_TEST_KILL_AFTER");
  if (nth != nullptr && ++calls == std::atoi(nth)) {
    ::kill(::getpid(), SIGKILL);
  }
}

bool NameInTestFolder(const char* path) {
  const char* folder = std::getenv("KESTRUNE_TEST_FOLDER");
  return folder != nullptr && std::string(path).rfind(std::string(folder) + "/", 0) == 0;
}

}  // namespace

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  static const auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  const ssize_t done = real(fd, buffer, count, offset);
  if (InTestFolder(fd)) {
    KillIfNth();
  }
  return done;
}

extern "C" ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset) {
  return pwrite(fd, buffer, count, offset);
}

extern "C" int fsync(int fd) {
  static const auto real = Real<int (*)(int)>("fsync");
  const bool counted = InTestFolder(fd);
  const int result = real(fd);
  if (counted) {
    KillIfNth();
  }
  return result;
}

extern "C" int fdatasync(int fd) {
  static const auto real = Real<int (*)(int)>("fdatasync");
  const bool counted = InTestFolder(fd);
  const int result = real(fd);
  if (counted) {
    KillIfNth();
  }
  return result;
}

extern "C" int rename(const char* from, const char* to) {
  static const auto real = Real<int (*)(const char*, const char*)>("rename");
  const int result = real(from, to);
  if (NameInTestFolder(to)) {
    KillIfNth();
  }
  return result;
}

extern "C" int unlink(const char* path) {
  static const auto real = Real<int (*)(const char*)>("unlink");
  const int result = real(path);
  if (NameInTestFolder(path)) {
    KillIfNth();
  }
  return result;
}
