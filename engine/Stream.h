// What the scrambler needs of an open file: 64-bit size and position, reads and writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

namespace kestrune {

// Read and Write move at most `count` bytes at the current position, advance it by what
// moved and return that number; fewer means end of file or a failure, which LastError tells
// apart. ReadBuffer and WriteBuffer insist on every byte and throw StreamReadError /
// StreamWriteError otherwise, with the system's reason; a short read of a file that another
// program changed throws FileChangedError instead (every read of a change comes before its
// first write). Truncate and Sync throw StreamWriteError when they fail.
class Stream {
 public:
  virtual ~Stream() = default;

  // The size as this stream has made it: what it was found to be, grown by writes past the
  // end, set by Truncate. Another program's change shows in UnchangedByOthers, not here.
  virtual std::int64_t Size() = 0;
  virtual void Seek(std::int64_t position) = 0;
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
  // Why the last Read or Write moved fewer bytes than asked; nothing at the end of the file.
  virtual std::error_code LastError() const = 0;
  virtual void Truncate(std::int64_t size) = 0;
  // Returns once everything written has reached the disk; on Linux reads after it come from
  // there (past the system's cache), on Windows from the cache written through.
  virtual void Sync() = 0;

  // Whether, as far as the system can tell, only this stream has used the file since it was
  // opened: its size on disk is still Size() and no other program has opened it. Throws
  // StreamReadError when the size cannot be had.
  virtual bool UnchangedByOthers() = 0;
  // The size the file has now, whoever changed it. Throws StreamReadError when it cannot be had.
  virtual std::int64_t SizeOnDisk() = 0;
  // Whether the name still names the file this stream has open: not when another program has
  // moved it away, or moved another file onto the name.
  virtual bool StillAtItsName() = 0;
  // The file's path, for messages.
  virtual std::string Name() const = 0;

  void ReadBuffer(void* buffer, std::size_t count);
  void WriteBuffer(const void* buffer, std::size_t count);
};

}  // namespace kestrune
