#include "DiskOperations.h"

#include "Interposed.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace kestrune::testing {
namespace {

using interposed::PathOf;
using interposed::Real;

struct Recording {
  std::mutex mutex;
  bool on = false;
  std::string folder;
  std::vector<DiskOperation> operations;
};

Recording& Recorded() {
  static Recording recording;
  return recording;
}

bool Below(const std::string& path) {
  const Recording& recording = Recorded();
  return recording.on && path.rfind(recording.folder + "/", 0) == 0;
}

void Add(DiskOperation operation) {
  Recording& recording = Recorded();
  const std::lock_guard lock(recording.mutex);
  if (Below(operation.path)) {
    recording.operations.push_back(std::move(operation));
  }
}

// An absolute path for a name given to a call relative to the working folder.
std::string Absolute(const char* path) {
  if (path[0] == '/') {
    return path;
  }
  char here[PATH_MAX];
  return ::getcwd(here, sizeof here) ? std::string(here) + "/" + path : std::string(path);
}

bool Exists(const char* path) {
  struct stat info {};
  return ::lstat(path, &info) == 0;
}

void AfterWrite(int fd, const void* buffer, ssize_t done, off_t offset) {
  if (done > 0) {
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    Add({DiskOperation::Write, PathOf(fd), {}, offset, {bytes, bytes + done}});
  }
}

int OpenRecorded(const char* name, const char* path, int flags, mode_t mode) {
  using OpenFunction = int (*)(const char*, int, ...);
  static const auto real = Real<OpenFunction>(name);
  const bool creates = (flags & O_CREAT) != 0 && !Exists(path);
  const int fd = real(path, flags, mode);
  if (fd >= 0 && creates) {
    Add({DiskOperation::Create, Absolute(path)});
  }
  return fd;
}

}  // namespace

void StartRecording(const std::string& folder) {
  Recording& recording = Recorded();
  const std::lock_guard lock(recording.mutex);
  recording.folder = folder;
  recording.operations.clear();
  recording.on = true;
}

std::vector<DiskOperation> StopRecording() {
  Recording& recording = Recorded();
  const std::lock_guard lock(recording.mutex);
  recording.on = false;
  return std::move(recording.operations);
}

}  // namespace kestrune::testing

namespace recording = kestrune::testing;
using recording::DiskOperation;

extern "C" int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
    va_list arguments;
    va_start(arguments, flags);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  return recording::OpenRecorded("open", path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
    va_list arguments;
    va_start(arguments, flags);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  return recording::OpenRecorded("open64", path, flags, mode);
}

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  using Function = ssize_t (*)(int, const void*, size_t, off_t);
  static const auto real = recording::Real<Function>("pwrite");
  const ssize_t done = real(fd, buffer, count, offset);
  recording::AfterWrite(fd, buffer, done, offset);
  return done;
}

extern "C" ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset) {
  return pwrite(fd, buffer, count, offset);
}

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
  using Function = ssize_t (*)(int, const void*, size_t);
  static const auto real = recording::Real<Function>("write");
  const off_t offset = ::lseek(fd, 0, SEEK_CUR);
  const ssize_t done = real(fd, buffer, count);
  if (offset >= 0) {
    recording::AfterWrite(fd, buffer, done, offset);
  }
  return done;
}

extern "C" int ftruncate(int fd, off_t size) {
  using Function = int (*)(int, off_t);
  static const auto real = recording::Real<Function>("ftruncate");
  const int result = real(fd, size);
  if (result == 0) {
    recording::Add({DiskOperation::Truncate, recording::PathOf(fd), {}, size, {}});
  }
  return result;
}

extern "C" int ftruncate64(int fd, off_t size) {
  return ftruncate(fd, size);
}

extern "C" int fsync(int fd) {
  using Function = int (*)(int);
  static const auto real = recording::Real<Function>("fsync");
  const int result = real(fd);
  if (result == 0) {
    recording::Add({DiskOperation::Sync, recording::PathOf(fd)});
  }
  return result;
}

extern "C" int fdatasync(int fd) {
  using Function = int (*)(int);
  static const auto real = recording::Real<Function>("fdatasync");
  const int result = real(fd);
  if (result == 0) {
    recording::Add({DiskOperation::Sync, recording::PathOf(fd)});
  }
  return result;
}

extern "C" int rename(const char* from, const char* to) {
  using Function = int (*)(const char*, const char*);
  static const auto real = recording::Real<Function>("rename");
  const int result = real(from, to);
  if (result == 0) {
    recording::Add({DiskOperation::Rename, recording::Absolute(from), recording::Absolute(to)});
  }
  return result;
}

// The checksum file takes a free name with renameat2(RENAME_NOREPLACE): a rename like any
// other once it succeeds. Its paths are taken from the working folder, as the program gives
// them.
extern "C" int renameat2(int from_folder, const char* from, int to_folder, const char* to,
                         unsigned int flags) {
  using Function = int (*)(int, const char*, int, const char*, unsigned int);
  static const auto real = recording::Real<Function>("renameat2");
  const int result = real(from_folder, from, to_folder, to, flags);
  if (result == 0) {
    recording::Add({DiskOperation::Rename, recording::Absolute(from), recording::Absolute(to)});
  }
  return result;
}

extern "C" int unlink(const char* path) {
  using Function = int (*)(const char*);
  static const auto real = recording::Real<Function>("unlink");
  const int result = real(path);
  if (result == 0) {
    recording::Add({DiskOperation::Remove, recording::Absolute(path)});
  }
  return result;
}

extern "C" int mkdir(const char* path, mode_t mode) {
  using Function = int (*)(const char*, mode_t);
  static const auto real = recording::Real<Function>("mkdir");
  const int result = real(path, mode);
  if (result == 0) {
    recording::Add({DiskOperation::MakeFolder, recording::Absolute(path)});
  }
  return result;
}

extern "C" int rmdir(const char* path) {
  using Function = int (*)(const char*);
  static const auto real = recording::Real<Function>("rmdir");
  const int result = real(path);
  if (result == 0) {
    recording::Add({DiskOperation::RemoveFolder, recording::Absolute(path)});
  }
  return result;
}
