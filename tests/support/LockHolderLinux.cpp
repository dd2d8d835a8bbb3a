/*
 * A forked child holds the file, tied to the parent by two pipes: over the first it sends one byte
 * saying whether it holds the file, and the closing of the second ends it. The child's exit gives
 * up its descriptor and lock, and the destructor waits for that exit before it returns.
 */
#include "LockHolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace kestrune::testing {

LockHolder::LockHolder(const std::string& path, Hold hold) {
  int ready[2];
  int release[2];
  if (::pipe(ready) != 0 || ::pipe(release) != 0) {
    throw std::runtime_error("pipe failed");
  }
  child_ = ::fork();
  if (child_ < 0) {
    throw std::runtime_error("fork failed");
  }
  if (child_ == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    const int fd = ::open(path.c_str(), O_RDONLY);
    // Without LOCK_NB the child waits for a lock held elsewhere, and the constructor waits with
    // it.
    const bool held = fd >= 0 && (hold == Hold::OpenOnly || ::flock(fd, LOCK_EX) == 0);
    const char status = held ? 'y' : 'n';
    (void)!::write(ready[1], &status, 1);
    char ignored;
    (void)!::read(release[0], &ignored, 1);  // returns when the parent closes its end
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  release_fd_ = release[1];
  char status = 'n';
  const bool locked = ::read(ready[0], &status, 1) == 1 && status == 'y';
  ::close(ready[0]);
  if (!locked) {
    throw std::runtime_error("the second process could not hold " + path);
  }
}

LockHolder::~LockHolder() {
  ::close(release_fd_);
  int status = 0;
  ::waitpid(child_, &status, 0);
}

bool FileIsFree(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  // LOCK_NB makes this answer at once; closing the descriptor drops the lock taken as a probe.
  const bool locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return locked;
}

}  // namespace kestrune::testing
