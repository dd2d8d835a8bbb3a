// FileSystem.h over Linux's calls: leases, locks and positioned reads and writes.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

#include "FileErrors.h"
#include "FileSystem.h"
#include "LeaseSignal.h"

namespace kestrune {
namespace {

std::error_code LastError() noexcept {
  return {errno, std::system_category()};
}

// "Would block" from an open, a lock or a lease means that another program holds the file; 0
// is no failure.
std::error_code OpenFailure(int error_number) noexcept {
  if (error_number == 0) {
    return {};
  }
  if (error_number == EWOULDBLOCK || error_number == EAGAIN) {
    return FileError::InUse;
  }
  return {error_number, std::system_category()};
}

template <typename Call>
auto RetryOnInterrupt(Call call) noexcept {
  decltype(call()) result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

enum class Lease { Taken, NotAvailable, InUse };

// A write lease is refused while any other descriptor on the file exists. Where the file
// system has no leases (EINVAL) or the user does not own the file (EACCES), or the process
// was not prepared to hear of a break, the lock alone must do, and the commands' checks
// before and after writing.
Lease TakeWriteLease(int fd) noexcept {
  if (!LeaseBreaksHandled() || ::fcntl(fd, F_SETSIG, kLeaseSignal) != 0) {
    return Lease::NotAvailable;
  }
  if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
    return Lease::Taken;
  }
  return errno == EAGAIN || errno == EWOULDBLOCK ? Lease::InUse : Lease::NotAvailable;
}

// Clear for a regular file; EISDIR for a folder; FileError::NotRegularFile for any other kind
// (a FIFO, a socket, a device); or fstat's error.
std::error_code RegularFileError(int fd) noexcept {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    return LastError();
  }
  if (S_ISDIR(info.st_mode)) {
    return {EISDIR, std::system_category()};
  }
  return S_ISREG(info.st_mode) ? std::error_code() : FileError::NotRegularFile;
}

FileId IdOf(const struct stat& info) noexcept {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

int OpenFlags(OpenMode mode) noexcept {
  return mode == OpenMode::Read || mode == OpenMode::SharedRead ? O_RDONLY : O_RDWR;
}

// O_NONBLOCK kept the open from waiting on a FIFO, a device or a lease; reads and writes
// of the regular file are then made without it.
int ClearNonBlocking(int fd) noexcept {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? 0 : errno;
}

int LockFor(OpenMode mode, int fd) noexcept {
  if (mode == OpenMode::Read) {
    return 0;
  }
  const int operation = (mode == OpenMode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  return RetryOnInterrupt([&] { return ::flock(fd, operation); }) == 0 ? 0 : errno;
}

// The alignment that O_DIRECT needs of this file's offsets, lengths and buffers, as the file
// system tells it; 0 when it says that the file cannot be read so (ext4 with data=journal, an
// encrypted file), where O_DIRECT would quietly read the cache. Where it tells nothing, 4096,
// a multiple of the logical block of every disk of today. A file system that serves O_DIRECT
// from its cache without telling so (btrfs for a compressed extent) is not caught here.
std::size_t DirectAlignment(int fd) noexcept {
  struct statx info {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_DIOALIGN, &info) != 0 ||
      (info.stx_mask & STATX_DIOALIGN) == 0) {
    return 4096;
  }
  return std::max(info.stx_dio_mem_align, info.stx_dio_offset_align);
}

// Reads whole aligned blocks until the end of the file or `last`, into `blocks`, from `first`;
// `got` tells how many bytes moved.
std::error_code PreadBlocks(int fd, std::int64_t first, std::int64_t last, char* blocks,
                            std::size_t alignment, std::size_t& got) noexcept {
  got = 0;
  while (first + static_cast<std::int64_t>(got) < last) {
    const auto left = static_cast<std::size_t>(last - first) - got;
    const ssize_t n = RetryOnInterrupt([&] {
      return ::pread(fd, blocks + got, left, static_cast<off_t>(first) + static_cast<off_t>(got));
    });
    if (n < 0) {
      return LastError();
    }
    got += static_cast<std::size_t>(n);
    if (n == 0 || got % alignment != 0) {
      break;  // the end of the file
    }
  }
  return {};
}

// Reads [offset, offset + count) past the cache: O_DIRECT is set on the descriptor for the
// read and cleared after, for a second descriptor on the file would break this process's own
// write lease. EINVAL when the file system refuses it or the alignment does not suit it.
//
// This rather than dropping the range's pages after the sync (POSIX_FADV_DONTNEED): the kernel
// drops only folios that lie wholly inside the range, and a large folio that holds the head
// block also holds pages around it, so the 1024-byte blocks and the 7-byte trailer stayed
// cached, and were "read back" from memory over a disk that may hold something else.
std::error_code ReadDirect(int fd, std::int64_t offset, void* buffer, std::size_t count,
                           std::size_t& done) noexcept {
  if (count == 0) {
    return {};
  }
  const std::size_t alignment = DirectAlignment(fd);
  if (alignment == 0) {
    return std::make_error_code(std::errc::invalid_argument);
  }
  const auto unit = static_cast<std::int64_t>(alignment);
  const std::int64_t first = offset / unit * unit;
  const std::int64_t last = (offset + static_cast<std::int64_t>(count) + unit - 1) / unit * unit;
  const std::unique_ptr<char, decltype(&std::free)> blocks(
      static_cast<char*>(std::aligned_alloc(alignment, static_cast<std::size_t>(last - first))),
      &std::free);
  if (!blocks) {
    return std::make_error_code(std::errc::not_enough_memory);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_DIRECT) != 0) {
    return LastError();
  }
  std::size_t got = 0;
  const std::error_code error = PreadBlocks(fd, first, last, blocks.get(), alignment, got);
  const std::error_code restored =
      ::fcntl(fd, F_SETFL, flags) == 0 ? std::error_code() : LastError();
  if (error || restored) {
    return error ? error : restored;
  }
  const auto skipped = static_cast<std::size_t>(offset - first);
  done = got > skipped ? std::min(count, got - skipped) : 0;
  std::memcpy(buffer, blocks.get() + skipped, done);
  return {};
}

}  // namespace

NativeFile::NativeFile(NativeFile&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), leased_(std::exchange(other.leased_, false)) {}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, -1);
    leased_ = std::exchange(other.leased_, false);
  }
  return *this;
}

std::error_code NativeFile::Open(const std::string& path, OpenMode mode,
                                 NativeFile& file) noexcept {
  file = NativeFile();
  const int fd = RetryOnInterrupt(
      [&] { return ::open(path.c_str(), OpenFlags(mode) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
  if (fd < 0) {
    return OpenFailure(errno);
  }
  NativeFile opened(fd);  // closed again on failure
  std::error_code failure = RegularFileError(fd);
  if (!failure) {
    failure = OpenFailure(LockFor(mode, fd));
  }
  if (!failure && mode == OpenMode::Exclusive) {
    const Lease lease = TakeWriteLease(fd);
    failure = lease == Lease::InUse ? FileError::InUse : std::error_code();
    opened.leased_ = lease == Lease::Taken;
  }
  if (!failure) {
    failure = OpenFailure(ClearNonBlocking(fd));
  }
  if (!failure) {
    file = std::move(opened);
  }
  return failure;
}

// The new file is locked from its creation, so that a look for temporaries left by a crash
// (an Exclusive open) passes over one that is being written.
std::error_code NativeFile::CreateNew(const std::string& path, NativeFile& file) noexcept {
  file = NativeFile();
  const int fd = RetryOnInterrupt(
      [&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
  if (fd < 0) {
    return LastError();
  }
  ::flock(fd, LOCK_EX | LOCK_NB);  // a file no other program has seen yet: it cannot fail
  file = NativeFile(fd);
  return {};
}

bool NativeFile::IsOpen() const noexcept {
  return handle_ >= 0;
}

std::error_code NativeFile::Size(std::int64_t& size) const noexcept {
  struct stat info {};
  if (::fstat(handle_, &info) != 0) {
    return LastError();
  }
  size = info.st_size;
  return {};
}

std::error_code NativeFile::MayRewrite() const noexcept {
  struct stat info {};
  if (::fstat(handle_, &info) != 0) {
    return LastError();
  }
  if (!S_ISREG(info.st_mode)) {
    return FileError::NotRegularFile;
  }
  if (info.st_nlink > 1) {
    return FileError::HasOtherNames;
  }
  return info.st_uid == ::geteuid() ? std::error_code() : FileError::OwnedByAnotherUser;
}

std::error_code NativeFile::Id(FileId& id) const noexcept {
  struct stat info {};
  if (::fstat(handle_, &info) != 0) {
    return LastError();
  }
  id = IdOf(info);
  return {};
}

std::error_code NativeFile::ReadAt(std::int64_t offset, void* buffer, std::size_t count,
                                   std::size_t& done) const noexcept {
  auto* bytes = static_cast<char*>(buffer);
  done = 0;
  while (done < count) {
    const ssize_t n = RetryOnInterrupt([&] {
      return ::pread(handle_, bytes + done, count - done,
                     static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    });
    if (n < 0) {
      return LastError();
    }
    if (n == 0) {
      break;  // the end of the file
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

std::error_code NativeFile::WriteAt(std::int64_t offset, const void* buffer, std::size_t count,
                                    std::size_t& done) noexcept {
  const auto* bytes = static_cast<const char*>(buffer);
  done = 0;
  while (done < count) {
    const ssize_t n = RetryOnInterrupt([&] {
      return ::pwrite(handle_, bytes + done, count - done,
                      static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    });
    if (n < 0) {
      return LastError();
    }
    if (n == 0) {
      return {ENOSPC, std::system_category()};
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

std::error_code NativeFile::Truncate(std::int64_t size) noexcept {
  if (RetryOnInterrupt([&] { return ::ftruncate(handle_, static_cast<off_t>(size)); }) != 0) {
    return LastError();
  }
  return {};
}

namespace {

constexpr const char* kAccessAcl = "system.posix_acl_access";

// An access control list that the file system or the user cannot set is no failure: the mode
// bits, set before it, already say who may read the file.
std::error_code CopyAccessAcl(int from, int to) noexcept {
  std::array<char, 4096> acl{};
  const ssize_t size = ::fgetxattr(from, kAccessAcl, acl.data(), acl.size());
  if (size < 0) {
    return errno == ENODATA || errno == ENOTSUP ? std::error_code() : LastError();
  }
  if (::fsetxattr(to, kAccessAcl, acl.data(), static_cast<std::size_t>(size), 0) != 0 &&
      errno != ENOTSUP && errno != EPERM) {
    return LastError();
  }
  return {};
}

}  // namespace

// The owner first: giving a file away clears its set-id bits, which the mode then sets again.
std::error_code NativeFile::TakeAccessOf(const NativeFile& model) noexcept {
  struct stat info {};
  if (::fstat(model.handle_, &info) != 0) {
    return LastError();
  }
  if (::fchown(handle_, info.st_uid, info.st_gid) != 0 && errno != EPERM) {
    return LastError();
  }
  if (::fchmod(handle_, info.st_mode & 07777) != 0) {
    return LastError();
  }
  return CopyAccessAcl(model.handle_, handle_);
}

std::error_code NativeFile::Sync() noexcept {
  return ::fsync(handle_) == 0 ? std::error_code() : LastError();
}

std::error_code NativeFile::DataSync() noexcept {
  return ::fdatasync(handle_) == 0 ? std::error_code() : LastError();
}

std::error_code NativeFile::ReadFromDiskAt(std::int64_t offset, void* buffer, std::size_t count,
                                           std::size_t& done) const noexcept {
  done = 0;
  const std::error_code error = ReadDirect(handle_, offset, buffer, count, done);
  if (error != std::errc::invalid_argument) {
    return error;
  }
  // Refused: the file system has no O_DIRECT, or wants another alignment. Dropping the pages
  // of the range alone would not do: the kernel keeps every folio that reaches beyond it, and
  // a large folio holds many pages.
  ::posix_fadvise(handle_, 0, 0, POSIX_FADV_DONTNEED);
  return ReadAt(offset, buffer, count, done);
}

void NativeFile::AdviseSequentialReading() const noexcept {
  ::posix_fadvise(handle_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

// Linux releases the descriptor even when close fails, so it must not be retried.
std::error_code NativeFile::Close() noexcept {
  if (handle_ < 0) {
    return {};
  }
  const int result = ::close(std::exchange(handle_, -1));
  leased_ = false;
  return result == 0 ? std::error_code() : LastError();
}

bool NativeFile::HeldAlone() const noexcept {
  // While a break is pending the kernel already reports the lease it is breaking to.
  return !leased_ || ::fcntl(handle_, F_GETLEASE) == F_WRLCK;
}

std::optional<FileId> IdOfPath(const std::string& path) noexcept {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return std::nullopt;
  }
  return IdOf(info);
}

void RemoveFileIfPossible(const std::string& path) noexcept {
  ::unlink(path.c_str());
}

namespace {

// A change of names is on disk once the folder that holds them is. Its sync is the best that
// can be done: a folder that cannot be opened for it (no read permission) or a file system
// that cannot sync one (EINVAL) keeps its names as it keeps them, and the change itself has
// been made, so it is not a failure.
void SyncFolderOf(const std::string& path) noexcept {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  const int fd = RetryOnInterrupt([&] {
    return ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  });
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Whether `path` (links followed) names the file `expected` now.
std::error_code RequireSameFile(const std::string& path, const FileId& expected) noexcept {
  if (IdOfPath(path) != expected) {
    return FileError::MovedOrReplaced;
  }
  return {};
}

// Where the file system has no renameat2 flags (EINVAL) or the kernel no renameat2 (ENOSYS),
// a second name is made and the first removed: link() never replaces an existing name
// either. A crash between the two leaves both names of the one file.
std::error_code LinkThenUnlink(const std::string& from, const std::string& to) noexcept {
  if (::link(from.c_str(), to.c_str()) != 0) {
    return LastError();
  }
  ::unlink(from.c_str());
  return {};
}

}  // namespace

std::error_code ReplaceFile(const std::string& from, const std::string& to) noexcept {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    return LastError();
  }
  SyncFolderOf(to);
  return {};
}

std::error_code MoveToFreeName(const std::string& from, const std::string& to) noexcept {
  std::error_code error;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    error = errno == EINVAL || errno == ENOSYS ? LinkThenUnlink(from, to) : LastError();
  }
  if (error) {
    return error == std::errc::file_exists ? std::make_error_code(std::errc::file_exists) : error;
  }
  SyncFolderOf(to);
  return {};
}

// Linux renames and removes by name only, never by descriptor: the name is looked at right
// before it is replaced, and the window that remains is the few instructions between that
// look and the rename, the smallest that a look by name allows. Only a program that swaps
// the name in that moment still loses its file to the rename. (Exchanging the names with
// RENAME_EXCHANGE and swapping back would close it, but would move the other program's file
// away from its name for a moment instead.)
std::error_code ReplaceSameFile(const std::string& from, const std::string& to,
                                const FileId& expected) noexcept {
  if (const std::error_code changed = RequireSameFile(to, expected)) {
    return changed;
  }
  return ReplaceFile(from, to);
}

// The same window as ReplaceSameFile's, between the look and the unlink.
std::error_code RemoveSameFile(const std::string& path, const FileId& expected) noexcept {
  if (const std::error_code changed = RequireSameFile(path, expected)) {
    return changed;
  }
  if (::unlink(path.c_str()) != 0) {
    return LastError();
  }
  SyncFolderOf(path);
  return {};
}

std::error_code NameIsFree(const std::string& path) noexcept {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    return std::make_error_code(std::errc::file_exists);
  }
  return errno == ENOENT ? std::error_code() : LastError();
}

std::string SystemErrorText(const std::error_code& error) {
  return TrimErrorText(error.message());
}

std::string DisplayPath(const std::string& path) {
  std::error_code ignored;
  const auto absolute = std::filesystem::absolute(path, ignored);
  return absolute.empty() ? path : absolute.string();
}

}  // namespace kestrune

// ---- What a name is, before a command uses it --------------------------------------------

namespace kestrune {

std::error_code RegularFileAt(const std::string& path) noexcept {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return errno == ENOENT ? std::make_error_code(std::errc::no_such_file_or_directory)
                           : LastError();
  }
  return S_ISREG(info.st_mode) ? std::error_code() : FileError::NotRegularFile;
}

std::error_code MayRewriteInPlace(const std::string& path) noexcept {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    return errno == ENOENT ? std::make_error_code(std::errc::no_such_file_or_directory)
                           : LastError();
  }
  if (!S_ISREG(info.st_mode)) {
    return FileError::NotRegularFile;
  }
  if (info.st_nlink > 1) {
    return FileError::HasOtherNames;
  }
  return info.st_uid == ::geteuid() ? std::error_code() : FileError::OwnedByAnotherUser;
}

}  // namespace kestrune
