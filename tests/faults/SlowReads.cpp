#include "SlowReads.h"

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Interposed.h"
#include "Patience.h"
#include "PieceCrcs.h"

namespace kestrune::testing {
namespace {

struct Plan {
  std::string folder;                 // empty: nothing is slowed
  std::int64_t bytes_per_second = 0;  // 0: no delay
  bool held = false;                  // reads wait for `allowed`
  std::int64_t allowed = 0;           // what held reads may still bring
  // A hold that no test ends ends by itself, as any wait of the tests does.
  std::chrono::steady_clock::time_point held_until{};
};

// Set by the test's thread, read by the checksum's helper thread as well.
class SlowReadPlan {
 public:
  void Set(Plan plan) {
    {
      const std::lock_guard lock(mutex_);
      plan_ = std::move(plan);
    }
    changed_.notify_all();
  }
  void Allow(std::int64_t bytes) {
    {
      const std::lock_guard lock(mutex_);
      plan_.allowed += bytes;
    }
    changed_.notify_all();
  }
  Plan Get() const {
    const std::lock_guard lock(mutex_);
    return plan_;
  }
  // Returns once a read of `count` bytes at `fd` may go: at once unless it is held, and
  // otherwise when it is allowed or no longer held (or the hold's patience is over). Returns
  // whether it was one of the reads held, which count what they bring.
  bool WaitToRead(int fd, std::size_t count) {
    std::unique_lock lock(mutex_);
    if (!plan_.held || count < kPieceReadPart || !Below(fd, plan_.folder)) {
      return false;
    }
    changed_.wait_until(lock, plan_.held_until,
                        [this] { return !plan_.held || plan_.allowed > 0; });
    return true;
  }
  void Brought(ssize_t bytes) {
    const std::lock_guard lock(mutex_);
    if (plan_.held && bytes > 0) {
      plan_.allowed -= bytes;
    }
  }
  static bool Below(int fd, const std::string& folder) {
    return !folder.empty() && interposed::PathOf(fd).rfind(folder + "/", 0) == 0;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  Plan plan_;
};

SlowReadPlan& ThePlan() {
  static SlowReadPlan plan;
  return plan;
}

// For the bytes a read brought, not the room it offered: a read at the end of a file brings
// nothing and takes no time.
void DelayForBytes(int fd, ssize_t bytes) {
  const Plan plan = ThePlan().Get();
  if (bytes > 0 && plan.bytes_per_second > 0 && SlowReadPlan::Below(fd, plan.folder)) {
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<std::int64_t>(bytes) *
                                                          1'000'000 / plan.bytes_per_second));
  }
}

using PreadFunction = ssize_t (*)(int, void*, size_t, off_t);

}  // namespace

void SlowReadsTo(const std::string& folder, std::int64_t bytes_per_second) {
  ThePlan().Set({folder, bytes_per_second});
}

void HoldReadsOf(const std::string& folder) {
  ThePlan().Set({folder, 0, true, 0, std::chrono::steady_clock::now() + kPatience});
}

void LetReadsGo(std::int64_t bytes) {
  ThePlan().Allow(bytes);
}

void EndSlowReads() {
  ThePlan().Set({});
}

}  // namespace kestrune::testing

namespace slow = kestrune::testing;

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  static const auto real = kestrune::interposed::Real<slow::PreadFunction>("pread");
  const bool held = slow::ThePlan().WaitToRead(fd, count);
  const ssize_t bytes = real(fd, buffer, count, offset);
  if (held) {
    slow::ThePlan().Brought(bytes);
  }
  slow::DelayForBytes(fd, bytes);
  return bytes;
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
  return pread(fd, buffer, count, offset);
}
