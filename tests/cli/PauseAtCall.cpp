// Loaded into kestrune-cli with LD_PRELOAD by the checksum file's race and signal tests: one
// call on a chosen name waits, with the file KESTRUNE_TEST_PAUSE present, until the test
// creates that name with ".go" added. Which call: KESTRUNE_TEST_PAUSE_CALL, one of pwrite,
// fsync and close (of a descriptor whose file's path holds KESTRUNE_TEST_PAUSE_NAME), rename
// (renameat2, rename and link, either name holding it) and unlink; the
// KESTRUNE_TEST_PAUSE_COUNT-th such call (1 unless told). The call then goes on as asked.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Interposed.h"
#include "PauseUntilGo.h"

namespace {

using kestrune::interposed::PathOf;
using kestrune::interposed::Real;

std::atomic<int> matching_calls{0};

bool Holds(const char* text) {
  const char* name = std::getenv("KESTRUNE_TEST_PAUSE_NAME");
  return name != nullptr && text != nullptr && std::strstr(text, name) != nullptr;
}

void PauseIf(const char* call, bool on_the_name) {
  const char* marker = std::getenv("KESTRUNE_TEST_PAUSE");
  const char* chosen = std::getenv("KESTRUNE_TEST_PAUSE_CALL");
  if (marker == nullptr || chosen == nullptr || std::strcmp(chosen, call) != 0 || !on_the_name) {
    return;
  }
  const char* count = std::getenv("KESTRUNE_TEST_PAUSE_COUNT");
  if (++matching_calls == (count == nullptr ? 1 : std::atoi(count))) {
    PauseUntilGo(marker);
  }
}

void PauseAtDescriptor(const char* call, int fd) {
  if (std::getenv("KESTRUNE_TEST_PAUSE_CALL") != nullptr) {
    PauseIf(call, Holds(PathOf(fd).c_str()));
  }
}

}  // namespace

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  static const auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  PauseAtDescriptor("pwrite", fd);
  return real(fd, buffer, count, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset) {
  return pwrite(fd, buffer, count, offset);
}

extern "C" int fsync(int fd) {
  static const auto real = Real<int (*)(int)>("fsync");
  PauseAtDescriptor("fsync", fd);
  return real(fd);
}

extern "C" int close(int fd) {
  static const auto real = Real<int (*)(int)>("close");
  PauseAtDescriptor("close", fd);
  return real(fd);
}

extern "C" int renameat2(int from_folder, const char* from, int to_folder, const char* to,
                         unsigned int flags) {
  static const auto real =
      Real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
  PauseIf("rename", Holds(from) || Holds(to));
  return real(from_folder, from, to_folder, to, flags);
}

extern "C" int rename(const char* from, const char* to) {
  static const auto real = Real<int (*)(const char*, const char*)>("rename");
  PauseIf("rename", Holds(from) || Holds(to));
  return real(from, to);
}

extern "C" int link(const char* from, const char* to) {
  static const auto real = Real<int (*)(const char*, const char*)>("link");
  PauseIf("rename", Holds(from) || Holds(to));
  return real(from, to);
}

extern "C" int unlink(const char* path) {
  static const auto real = Real<int (*)(const char*)>("unlink");
  PauseIf("unlink", Holds(path));
  return real(path);
}
