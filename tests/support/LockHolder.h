// A second process that holds a file open until it is destroyed: with an exclusive lock, as
// another copy of Kestrune would, or only open for reading, as a viewer or an indexer would.
// On Windows the lock is a handle that shares reading only (Kestrune's own share mode 0 then
// fails, plain readers still read) and the viewer shares reading and writing; the second
// process there is kestrune-hold-file, beside the test program.
#pragma once

#ifndef _WIN32
#include <sys/types.h>
#endif
#include <string>

namespace kestrune::testing {

class LockHolder {
 public:
  enum class Hold { ExclusiveLock, OpenOnly };
  // Returns once the child holds the file.
  explicit LockHolder(const std::string& path, Hold hold = Hold::ExclusiveLock);
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  ~LockHolder();

 private:
#ifdef _WIN32
  void* process_ = nullptr;
  void* release_ = nullptr;  // the end of the child's standard input
#else
  pid_t child_ = -1;
  int release_fd_ = -1;
#endif
};

// True when this process could lock the file exclusively now, that is when no other holds it.
bool FileIsFree(const std::string& path);

}  // namespace kestrune::testing
