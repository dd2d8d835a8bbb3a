#include "SlowReads.h"

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <mutex>
#include <thread>

namespace kestrune::testing {
namespace {

struct Plan {
  std::string folder;                 // empty: nothing is slowed
  std::int64_t bytes_per_second = 0;  // 0: no delay
};

// Set by the test's thread, read by the checksum's helper thread as well.
class SlowReadPlan {
 public:
  void Set(Plan plan) {
    const std::lock_guard lock(mutex_);
    plan_ = std::move(plan);
  }
  Plan Get() const {
    const std::lock_guard lock(mutex_);
    return plan_;
  }

 private:
  mutable std::mutex mutex_;
  Plan plan_;
};

SlowReadPlan& ThePlan() {
  static SlowReadPlan plan;
  return plan;
}

bool InFolder(int fd, const std::string& folder) {
  char link[64];
  char target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  return n > 0 && std::string(target, static_cast<std::size_t>(n)).rfind(folder + "/", 0) == 0;
}

// For the bytes a read brought, not the room it offered: a read at the end of a file brings
// nothing and takes no time.
void DelayForBytes(int fd, ssize_t bytes) {
  const Plan plan = ThePlan().Get();
  if (bytes > 0 && plan.bytes_per_second > 0 && InFolder(fd, plan.folder)) {
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<std::int64_t>(bytes) *
                                                          1'000'000 / plan.bytes_per_second));
  }
}

using PreadFunction = ssize_t (*)(int, void*, size_t, off_t);

}  // namespace

void SlowReadsTo(const std::string& folder, std::int64_t bytes_per_second) {
  ThePlan().Set({folder, bytes_per_second});
}

void EndSlowReads() {
  ThePlan().Set({});
}

}  // namespace kestrune::testing

namespace slow = kestrune::testing;

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  static const auto real = reinterpret_cast<slow::PreadFunction>(::dlsym(RTLD_NEXT, "pread"));
  const ssize_t bytes = real(fd, buffer, count, offset);
  slow::DelayForBytes(fd, bytes);
  return bytes;
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
  return pread(fd, buffer, count, offset);
}
