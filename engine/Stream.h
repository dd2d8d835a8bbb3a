// What the scrambler needs of an open file: 64-bit size and position, reads and writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrune {

// Every failure is thrown, never returned: StreamReadError for a read or a size that cannot be
// had, StreamWriteError for a write, a truncation or a sync, each with the system's reason where
// it gave one, and FileChangedError when another program has used the file. A return value is
// always an answer, never a failure: Read returns fewer bytes than asked only at the end of the
// file.
//
// A stream does not know what its caller's change has written, so its errors tell no fate
// beyond their own call: StreamReadError and StreamWriteError none, FileChangedError that
// nothing was written (as before a change's first write). A caller that has written throws
// them again with the fate of its change, as StreamChange does.
//
// After a failed call the stream stays usable and tells what the call did before it failed: a
// failed Read or Write leaves the position past the bytes that moved (a Write's grow Size()),
// so that a caller knows whether anything was written; a failed Truncate leaves Size() as it
// was. Closing the file is the owner's (FileStream).
class Stream {
 public:
  virtual ~Stream() = default;

  // The size as this stream has made it: what it was found to be, grown by writes past the
  // end, set by Truncate. Another program's change shows in RequireUnchangedByOthers, not here.
  virtual std::int64_t Size() = 0;
  virtual void Seek(std::int64_t position) = 0;
  // Where the next Read or Write begins: where Seek put it, moved on by what moved since.
  virtual std::int64_t Position() const = 0;
  // Reads up to `count` bytes at the position, moves it past them and returns how many were
  // read: fewer than `count` only where the file ends.
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  // Writes all `count` bytes at the position and moves it past them.
  virtual void Write(const void* buffer, std::size_t count) = 0;
  virtual void Truncate(std::int64_t size) = 0;
  // Returns once everything written has reached the disk; on Linux reads after it come from
  // there (past the system's cache), on Windows from the cache written through.
  virtual void Sync() = 0;

  // Returns if, as far as the system can tell, only this stream has used the file since it
  // was opened: its size on disk is still Size() and no other program has opened it.
  // Otherwise throws FileChangedError (its fate NothingWritten), or StreamReadError when the
  // size on disk cannot be had.
  virtual void RequireUnchangedByOthers() = 0;
  // Whether the name still names the file this stream has open: not when another program has
  // moved it away, or moved another file onto the name. Never throws: a name that cannot be
  // looked up does not name the file, as far as anyone can tell.
  virtual bool StillAtItsName() = 0;
  // The file's path, for messages.
  virtual std::string Name() const = 0;

  // Reads exactly `count` bytes at the position, for planning a change: every such read comes
  // before the change's first write, so its errors say that nothing was written. Where the
  // file ends first it throws FileChangedError if another program changed the file, and
  // StreamReadError without a reason otherwise.
  void ReadBuffer(void* buffer, std::size_t count);
};

}  // namespace kestrune
