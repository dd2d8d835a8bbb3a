#include "SyscallFaults.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>

namespace kestrune::testing {
namespace {

struct State {
  bool armed = false;
  FaultPlan plan;
  int calls = 0;
  bool met = false;
};

// The tests run on one thread; no other thread writes files of the folder.
State& Faults() {
  static State state;
  return state;
}

bool InFolder(int fd) {
  const State& state = Faults();
  char link[64];
  char target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n <= 0) {
    return false;
  }
  const std::string path(target, static_cast<std::size_t>(n));
  return path.rfind(state.plan.folder + "/", 0) == 0;
}

// Whether a write of `count` bytes at `offset` (-1: the current one) makes the file longer.
bool Grows(int fd, off_t offset, size_t count) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    return true;
  }
  const off_t at = offset >= 0 ? offset : ::lseek(fd, 0, SEEK_CUR);
  return at + static_cast<off_t>(count) > info.st_size;
}

// Whether this call of `op` on `fd` is to fail. After the Nth call, a persistent full disk
// fails only the writes that need more room: bytes already on disk can still be rewritten.
bool FailNow(SyscallOp op, int fd, bool grows = true) {
  State& state = Faults();
  if (!state.armed || state.plan.op != op || !InFolder(fd)) {
    return false;
  }
  ++state.calls;
  const bool later_fails = state.plan.mode != FaultMode::NoSpace || grows;
  const bool fail = state.calls == state.plan.nth ||
                    (state.plan.persistent && state.calls > state.plan.nth && later_fails);
  state.met = state.met || fail;
  return fail;
}

int ErrorOf(FaultMode mode) {
  return mode == FaultMode::IoError ? EIO : ENOSPC;
}

template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

using WriteFunction = ssize_t (*)(int, const void*, size_t);
using PwriteFunction = ssize_t (*)(int, const void*, size_t, off_t);
using IntFunction = int (*)(int);

}  // namespace

void ArmFault(const FaultPlan& plan) {
  State& state = Faults();
  state = State{};
  state.plan = plan;
  state.armed = true;
}

bool DisarmFault() {
  State& state = Faults();
  state.armed = false;
  return state.met;
}

}  // namespace kestrune::testing

using kestrune::testing::FaultMode;
using kestrune::testing::SyscallOp;
namespace faults = kestrune::testing;

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
  static const auto real = faults::Real<faults::WriteFunction>("write");
  if (faults::FailNow(SyscallOp::Write, fd, faults::Grows(fd, -1, count))) {
    const FaultMode mode = faults::Faults().plan.mode;
    if (mode == FaultMode::ShortWrite && count > 1) {
      return real(fd, buffer, count / 2);
    }
    errno = faults::ErrorOf(mode);
    return -1;
  }
  return real(fd, buffer, count);
}

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  static const auto real = faults::Real<faults::PwriteFunction>("pwrite");
  if (faults::FailNow(SyscallOp::Write, fd, faults::Grows(fd, offset, count))) {
    const FaultMode mode = faults::Faults().plan.mode;
    if (mode == FaultMode::ShortWrite && count > 1) {
      return real(fd, buffer, count / 2, offset);
    }
    errno = faults::ErrorOf(mode);
    return -1;
  }
  return real(fd, buffer, count, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset) {
  return pwrite(fd, buffer, count, offset);
}

extern "C" int fsync(int fd) {
  static const auto real = faults::Real<faults::IntFunction>("fsync");
  if (faults::FailNow(SyscallOp::Fsync, fd)) {
    errno = faults::ErrorOf(faults::Faults().plan.mode);
    return -1;
  }
  return real(fd);
}

// Linux releases the descriptor even when close reports an error.
extern "C" int close(int fd) {
  static const auto real = faults::Real<faults::IntFunction>("close");
  if (faults::FailNow(SyscallOp::Close, fd)) {
    real(fd);
    errno = faults::ErrorOf(faults::Faults().plan.mode);
    return -1;
  }
  return real(fd);
}
