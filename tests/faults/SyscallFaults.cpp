#include "SyscallFaults.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <set>
#include <string>

namespace kestrune::testing {
namespace {

struct Armed {
  Fault fault;
  int calls = 0;
  bool met = false;
};

struct State {
  bool armed = false;
  std::string folder;
  std::vector<Armed> faults;
  std::set<int> synced;  // the folder's descriptors that fsync was called on since armed
};

// The tests run on one thread; no other thread writes files of the folder.
State& Faults() {
  static State state;
  return state;
}

// RTLD_NEXT looks past this program's own definitions. Calling the function by its plain name
// would land in the wrapper again and recurse.
template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

using WriteFunction = ssize_t (*)(int, const void*, size_t);
using PreadFunction = ssize_t (*)(int, void*, size_t, off_t);
using PwriteFunction = ssize_t (*)(int, const void*, size_t, off_t);
using IntFunction = int (*)(int);
using FstatFunction = int (*)(int, struct stat*);

// Grows asks for the size through this, so its own queries are neither counted as Fstat calls nor
// failed.
int RealFstat(int fd, struct stat* info) {
  static const auto real = Real<FstatFunction>("fstat");
  return real(fd, info);
}

bool InFolder(int fd) {
  char link[64];
  char target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  // A descriptor that is not open has no link: the call then goes to the real function, which
  // reports its own error.
  if (n <= 0) {
    return false;
  }
  const std::string path(target, static_cast<std::size_t>(n));
  // The added slash keeps siblings out: for folder /tmp/a, /tmp/a/x matches and /tmp/ab/x does
  // not.
  return path.rfind(Faults().folder + "/", 0) == 0;
}

// Whether a write of `count` bytes at `offset` (-1: the current one) makes the file longer.
bool Grows(int fd, off_t offset, size_t count) {
  struct stat info {};
  if (RealFstat(fd, &info) != 0) {
    return true;
  }
  const off_t at = offset >= 0 ? offset : ::lseek(fd, 0, SEEK_CUR);
  // In a file of 100 bytes, 20 bytes at offset 80 end at 100 and need no room; 30 bytes there end
  // at 110 and do.
  return at + static_cast<off_t>(count) > info.st_size;
}

// The fault that fails this call of `op` on `fd`, if any. After the Nth call, a persistent
// full disk fails only the writes that need more room: bytes already on disk can still be
// rewritten.
const Fault* FailNow(SyscallOp op, int fd, bool grows = true) {
  State& state = Faults();
  if (!state.armed || !InFolder(fd)) {
    return nullptr;
  }
  const Fault* failing = nullptr;
  for (Armed& armed : state.faults) {
    if (armed.fault.op != op) {
      continue;
    }
    // Counted even when an earlier fault already fails this call, so that each fault keeps its own
    // count.
    ++armed.calls;
    const bool later_fails = armed.fault.mode != FaultMode::NoSpace || grows;
    // With nth 2, persistent and NoSpace, call 1 passes, call 2 fails whether it grows the file or
    // not, and call 3 fails only if it grows it.
    const bool fail = armed.calls == armed.fault.nth ||
                      (armed.fault.persistent && armed.calls > armed.fault.nth && later_fails);
    armed.met = armed.met || fail;
    if (fail && failing == nullptr) {
      failing = &armed.fault;
    }
  }
  return failing;
}

int ErrorOf(FaultMode mode) {
  return mode == FaultMode::IoError ? EIO : ENOSPC;
}

// What a faulty write returns instead of writing `count` bytes, if it fails: -1 with errno
// set, a short count, or the whole count when the bytes are lost.
template <typename Write>
ssize_t FaultyWrite(const Fault& fault, size_t count, Write real) {
  switch (fault.mode) {
    case FaultMode::Lost:
      return static_cast<ssize_t>(count);
    case FaultMode::ShortWrite:
      if (count > 1) {
        return real(count / 2);
      }
      break;
    default:
      break;
  }
  errno = ErrorOf(fault.mode);
  return -1;
}

}  // namespace

void ArmFaults(const FaultPlan& plan) {
  State& state = Faults();
  state = State{};
  state.folder = plan.folder;
  for (const Fault& fault : plan.faults) {
    state.faults.push_back({fault});
  }
  state.armed = true;
}

bool DisarmFaults() {
  State& state = Faults();
  state.armed = false;
  // The faults outlive disarming, so the answer stays until the next ArmFaults; an empty plan
  // gives false.
  return !state.faults.empty() && state.faults.front().met;
}

}  // namespace kestrune::testing

using kestrune::testing::FaultMode;
using kestrune::testing::SyscallOp;
namespace faults = kestrune::testing;

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
  static const auto real = faults::Real<faults::WriteFunction>("write");
  if (const auto* fault = faults::FailNow(SyscallOp::Write, fd, faults::Grows(fd, -1, count))) {
    const ssize_t n =
        faults::FaultyWrite(*fault, count, [&](size_t part) { return real(fd, buffer, part); });
    if (fault->mode == FaultMode::Lost) {
      ::lseek(fd, static_cast<off_t>(count), SEEK_CUR);  // as if written
    }
    return n;
  }
  return real(fd, buffer, count);
}

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  static const auto real = faults::Real<faults::PwriteFunction>("pwrite");
  if (const auto* fault = faults::FailNow(SyscallOp::Write, fd, faults::Grows(fd, offset, count))) {
    return faults::FaultyWrite(*fault, count,
                               [&](size_t part) { return real(fd, buffer, part, offset); });
  }
  return real(fd, buffer, count, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset) {
  return pwrite(fd, buffer, count, offset);
}

// Only the read-backs are counted and altered: a read that plans a change is checked by the
// read before the first write, not by the disk.
extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  static const auto real = faults::Real<faults::PreadFunction>("pread");
  const ssize_t n = real(fd, buffer, count, offset);
  if (n > 0 && faults::Faults().synced.count(fd) > 0 &&
      faults::FailNow(SyscallOp::ReadBack, fd) != nullptr) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (ssize_t i = 0; i < n; ++i) {
      bytes[i] = static_cast<unsigned char>(~bytes[i]);
    }
  }
  return n;
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
  return pread(fd, buffer, count, offset);
}

namespace {
// fsync and fdatasync: noted as a sync of the file, failed as one where a fault says so.
int Sync(faults::IntFunction real, int fd) {
  if (faults::Faults().armed && faults::InFolder(fd)) {
    faults::Faults().synced.insert(fd);
  }
  if (const auto* fault = faults::FailNow(SyscallOp::Fsync, fd)) {
    errno = faults::ErrorOf(fault->mode);
    return -1;
  }
  return real(fd);
}
}  // namespace

extern "C" int fsync(int fd) {
  static const auto real = faults::Real<faults::IntFunction>("fsync");
  return Sync(real, fd);
}

// A sync of the data alone fails as fsync does.
extern "C" int fdatasync(int fd) {
  static const auto real = faults::Real<faults::IntFunction>("fdatasync");
  return Sync(real, fd);
}

// Linux releases the descriptor even when close reports an error.
extern "C" int close(int fd) {
  static const auto real = faults::Real<faults::IntFunction>("close");
  faults::Faults().synced.erase(fd);  // the number may name another file next
  if (const auto* fault = faults::FailNow(SyscallOp::Close, fd)) {
    real(fd);
    errno = faults::ErrorOf(fault->mode);
    return -1;
  }
  return real(fd);
}

extern "C" int fstat(int fd, struct stat* info) {
  if (const auto* fault = faults::FailNow(SyscallOp::Fstat, fd)) {
    errno = faults::ErrorOf(fault->mode);
    return -1;
  }
  return faults::RealFstat(fd, info);
}

extern "C" int fstat64(int fd, struct stat64* info) {
  return fstat(fd, reinterpret_cast<struct stat*>(info));
}
