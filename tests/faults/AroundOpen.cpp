#include "AroundOpen.h"

#include <fcntl.h>

#include <cstdarg>
#include <mutex>
#include <utility>

#include "Interposed.h"

namespace kestrune::testing {
namespace {

struct Plan {
  std::string path;  // empty: no action is due
  std::function<void()> before;
  std::function<void()> after;
  bool ran = false;
};

class OpenPlan {
 public:
  void Set(Plan plan) {
    const std::lock_guard lock(mutex_);
    plan_ = std::move(plan);
  }
  // The actions due for an open of `path`, taken so that they run once.
  Plan TakeFor(const char* path) {
    const std::lock_guard lock(mutex_);
    if (plan_.path.empty() || path == nullptr || plan_.path != path) {
      return {};
    }
    Plan taken = std::move(plan_);
    plan_ = {};
    plan_.ran = true;
    return taken;
  }
  bool End() {
    const std::lock_guard lock(mutex_);
    const bool ran = plan_.ran;
    plan_ = {};
    return ran;
  }

 private:
  std::mutex mutex_;
  Plan plan_;
};

OpenPlan& ThePlan() {
  static OpenPlan plan;
  return plan;
}

using OpenFunction = int (*)(const char*, int, ...);

int OpenAround(OpenFunction real, const char* path, int flags, mode_t mode) {
  const Plan plan = ThePlan().TakeFor(path);
  if (plan.before) {
    plan.before();
  }
  const int fd = real(path, flags, mode);
  if (plan.after) {
    plan.after();
  }
  return fd;
}

mode_t ModeOf(int flags, va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(arguments, mode_t) : 0;
}

}  // namespace

void AroundNextOpenOf(const std::string& path, std::function<void()> before,
                      std::function<void()> after) {
  ThePlan().Set({path, std::move(before), std::move(after)});
}

bool EndAroundOpen() {
  return ThePlan().End();
}

}  // namespace kestrune::testing

namespace around = kestrune::testing;

extern "C" int open(const char* path, int flags, ...) {
  static const auto real = kestrune::interposed::Real<around::OpenFunction>("open");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = around::ModeOf(flags, arguments);
  va_end(arguments);
  return around::OpenAround(real, path, flags, mode);
}

// The same call under its other name, which on 64-bit systems is open itself.
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));
