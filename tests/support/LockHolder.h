// A second process that holds an exclusive lock on a file until it is destroyed.
#pragma once

#include <sys/types.h>
#include <string>

namespace kestrune::testing {

class LockHolder {
 public:
  // Returns once the child holds the lock.
  explicit LockHolder(const std::string& path);
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  ~LockHolder();

 private:
  pid_t child_ = -1;
  int release_fd_ = -1;
};

}  // namespace kestrune::testing
