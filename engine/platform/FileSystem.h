// The system boundary: the native file handle and the few file-system calls the engine makes.
// One source per system implements it (FileSystemLinux.cpp, FileSystemWin32.cpp); nothing
// else in the program calls the operating system for files.
//
// Paths are UTF-8 text (std::string) everywhere in the program; the Win32 source converts them
// to UTF-16 at the system boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

#include "FileId.h"

namespace kestrune {

struct FileBirth;  // BirthTime.h

// The signals' part of PrepareProcessForChanges (engine/ProcessSetup.h), which calls it once,
// before any other thread starts (threads inherit what it sets). On Linux:
// - every catchable signal whose default action ends the process and that another program or
//   the system sends at any moment (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
//   SIGALRM, SIGPIPE, SIGPROF, SIGVTALRM, SIGXCPU, SIGPWR, SIGSTKFLT and the real-time
//   signals) keeps its default action, but one that arrives, on any thread, while a
//   ChangeInProgress lives is held until the last one ends, and the default action happens
//   then. The faults a thread causes itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
//   SIGTRAP, SIGSYS) are left alone, as are signals that a thread blocks (kestrune-cli reads
//   its interrupts from a signalfd), those the process was started with ignored (nohup)
//   and those that already had a handler of their own (a profiler's SIGPROF);
// - SIGXFSZ is caught and does nothing, so that a write past the file-size limit fails with
//   EFBIG like any other failed write (caught rather than ignored: an ignored signal would
//   stay ignored in the programs this one starts);
// - SIGIO gets the handler that gives up a broken write lease (see OpenMode::Exclusive).
//   Without this set-up NativeFile::Open takes no lease, whose break would end the process.
// Nothing can hold SIGKILL or a power cut. On Windows there are no such signals: it does
// nothing (kestrune-cli holds the console's events itself).
void SetUpChangeSignals() noexcept;

// While one lives, a file is between the first write of a change and the end of its sync or
// of its put-back: the signals named above are held. Any thread; they nest and overlap.
class ChangeInProgress {
 public:
  ChangeInProgress() noexcept;
  ~ChangeInProgress();
  ChangeInProgress(const ChangeInProgress&) = delete;
  ChangeInProgress& operator=(const ChangeInProgress&) = delete;
};

enum class OpenMode {
  // Reading and writing, and no other program may use the file until it is closed: share mode
  // 0 on Windows; on Linux an exclusive lock and, where the file system and the user's rights
  // allow it, a write lease, which fails while any other descriptor on the file exists and
  // tells when another program opens it later.
  Exclusive,
  // Reading and writing, other programs may read and write meanwhile; fails while another
  // program holds the file exclusively.
  SharedReadWrite,
  // Reading only, other programs may read and write meanwhile; fails, as SharedReadWrite does,
  // while another program holds the file exclusively, but not for want of write permission (a
  // file of mode 0444, a read-only mount).
  SharedRead,
  // Reading only, other programs may read meanwhile.
  Read,
};

#ifdef _WIN32
using NativeHandle = void*;
#else
using NativeHandle = int;
#endif

// One open regular file. Non-copyable, noexcept moves; the destructor closes it, never throws
// and ignores a failed close.
//
// Nothing here throws. Every call that can fail returns its failure, and only there: a
// std::error_code in the system's category (or FileErrorCategory's), clear on success. What a
// call finds comes back through its last parameter, which after a failure holds:
//  - for Open and CreateNew, a file that is not open (whatever `file` held is closed first);
//  - for ReadAt, ReadFromDiskAt and WriteAt, in `done`, how many bytes moved before the failure;
//  - for Size, Id and Birth, what it held before.
// A failed Truncate, Sync or TakeAccessOf may have done part of its work; a failed Close has
// closed the file all the same. The calls that cannot fail (IsOpen, HeldAlone,
// AdviseSequentialReading) return their answer or nothing. The file is the caller's: a file
// that CreateNew made and a later call failed on stays on disk until the caller removes it.
class NativeFile {
 public:
  NativeFile() noexcept = default;
  NativeFile(NativeFile&& other) noexcept;
  NativeFile& operator=(NativeFile&& other) noexcept;
  NativeFile(const NativeFile&) = delete;
  NativeFile& operator=(const NativeFile&) = delete;
  ~NativeFile() { Close(); }

  // Opens an existing regular file into `file`. Never waits: not for a FIFO, a device or
  // another program.
  static std::error_code Open(const std::string& path, OpenMode mode, NativeFile& file) noexcept;
  // Creates a file that must not exist yet, for writing, into `file`; an existing file or link
  // fails (std::errc::file_exists).
  static std::error_code CreateNew(const std::string& path, NativeFile& file) noexcept;

  bool IsOpen() const noexcept;

  std::error_code Size(std::int64_t& size) const noexcept;
  // Which file this is, whatever name it now has, if any.
  std::error_code Id(FileId& id) const noexcept;
  // When the file was made, where the file system keeps it (BirthTime.h).
  std::error_code Birth(FileBirth& birth) const noexcept;
  // MayRewriteInPlace, asked of the file that is open rather than of a name, which another
  // program could point elsewhere between the look and the open.
  std::error_code MayRewrite() const noexcept;
  // Move up to `count` bytes at `offset`, retrying until all moved, the file ended or a call
  // failed; `done` tells how many moved. A write that moves nothing fails as a full disk.
  std::error_code ReadAt(std::int64_t offset, void* buffer, std::size_t count,
                         std::size_t& done) const noexcept;
  std::error_code WriteAt(std::int64_t offset, const void* buffer, std::size_t count,
                          std::size_t& done) noexcept;
  std::error_code Truncate(std::int64_t size) noexcept;
  // Gives this file, which the caller created, the permissions of `model` (the mode bits on
  // Linux), and its owner, group and access control list where the user may set them: a
  // file that replaces another keeps who may read it. Where the user may not give the file
  // away (not root), the owner stays the user's, silently. Only Linux has anything to copy:
  // on Windows the new file takes its folder's inherited rights, and this does nothing.
  std::error_code TakeAccessOf(const NativeFile& model) noexcept;
  // Returns once everything written has reached the disk.
  std::error_code Sync() noexcept;
  // Sync, but only of the bytes written and what reading them back needs (not the times): for
  // a file whose size and blocks are already on disk and are only written over.
  std::error_code DataSync() noexcept;
  // ReadAt, but from the disk rather than from the system's cache, for checking what a Sync
  // put there; only for bytes already synced. On Linux through O_DIRECT on this descriptor
  // (reads of the blocks that hold the range, into a buffer of the alignment it needs), or,
  // where the file system refuses that, after every cached page of the file is dropped. On
  // Windows it is ReadAt, which reads the cache that Sync wrote through.
  std::error_code ReadFromDiskAt(std::int64_t offset, void* buffer, std::size_t count,
                                 std::size_t& done) const noexcept;
  // Tells the system that the file will be read once from start to end, so that it reads
  // ahead further. Only a hint: nothing fails without it.
  void AdviseSequentialReading() const noexcept;
  // Releases the file and its lock; the file is closed whatever the result.
  std::error_code Close() noexcept;

  // False once the system has told that another program opened the file since it was opened
  // Exclusive (a broken lease). Where no such notice exists, true.
  bool HeldAlone() const noexcept;

 private:
  explicit NativeFile(NativeHandle handle, bool leased = false) noexcept
      : handle_(handle), leased_(leased) {}

#ifdef _WIN32
  NativeHandle handle_ = nullptr;
#else
  NativeHandle handle_ = -1;
#endif
  bool leased_ = false;
};

// The program's own file errors, the same on every system.
enum class FileError {
  InUse = 1,                // another program has the file open
  ChangedByAnotherProgram,  // another program opened or changed it while it was held
  MovedOrReplaced,          // its name now names another file, or none
  NotRegularFile,           // a folder, a FIFO, a socket or a device
  HasOtherNames,            // the file has other names (hard links) as well
  OwnedByAnotherUser,       // the file belongs to another user
};
const std::error_category& FileErrorCategory() noexcept;
std::error_code make_error_code(FileError error) noexcept;

// Removes the file if it can; reports nothing (engine/FileRemoval.h declares it again for the
// layers above).
void RemoveFileIfPossible(const std::string& path) noexcept;

// Moves `from` over `to`, replacing it, and has the move on disk before it returns.
std::error_code ReplaceFile(const std::string& from, const std::string& to) noexcept;

// Moves `from` to `to` only where nothing has the name `to` (not even a dangling link), and
// has the move on disk before it returns: an existing name is never replaced, whatever
// appears there meanwhile. std::errc::file_exists when something has the name.
std::error_code MoveToFreeName(const std::string& from, const std::string& to) noexcept;

// Moves `from` over `to` only while `to` (links followed) still names the file `expected`,
// and has the move on disk before it returns. FileError::MovedOrReplaced, with nothing moved,
// when it names another file or none.
std::error_code ReplaceSameFile(const std::string& from, const std::string& to,
                                const FileId& expected) noexcept;

// Removes the name `path` only while it (links followed) still names the file `expected`,
// and has the removal on disk before it returns. FileError::MovedOrReplaced, with nothing
// removed, when it names another file or none; the system's error when the name cannot be
// removed (a folder the user may not change, an immutable file).
std::error_code RemoveSameFile(const std::string& path, const FileId& expected) noexcept;

// Whether anything at all has the name `path`, a dangling link or a link loop included:
// clear when nothing has it; std::errc::file_exists when something has; otherwise the
// system's error, such as a folder on the way that the user may not search.
std::error_code NameIsFree(const std::string& path) noexcept;

// The system's text for an error, without trailing blanks, line breaks and full stops
// (engine/SystemErrorText.h declares it again for the layers above).
std::string SystemErrorText(const std::error_code& error);

// The path as messages show it: absolute, with the system's separators.
std::string DisplayPath(const std::string& path);

// ---- What a name is, before a command uses it --------------------------------------------

// Clear when `path` names an existing regular file (links followed), looked up without opening
// it, so that nothing waits; FileError::NotRegularFile for a folder, a FIFO, a socket or a
// device; std::errc::no_such_file_or_directory (the generic code, on every system) when it
// names nothing, a dangling link included; otherwise the system's error, such as a folder on
// the way that the user may not search.
std::error_code RegularFileAt(const std::string& path) noexcept;

// Clear when the regular file at `path` (a symbolic link is not followed) may be rewritten in
// place: its content then reaches no other file. FileError::HasOtherNames when it has other
// hard links; FileError::OwnedByAnotherUser when the user does not own it (Windows has no such
// test); FileError::NotRegularFile for a link or any other kind;
// std::errc::no_such_file_or_directory when nothing has that name; the system's error when it
// cannot be looked up.
std::error_code MayRewriteInPlace(const std::string& path) noexcept;

}  // namespace kestrune

template <>
struct std::is_error_code_enum<kestrune::FileError> : std::true_type {};
