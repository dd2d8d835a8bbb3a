// What the scrambler needs of an open file: 64-bit size and position, reads and writes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrune {

// Read and Write move at most `count` bytes at the current position, advance it by what
// moved and return that number; fewer means end of file or a failure. ReadBuffer and
// WriteBuffer insist on every byte and throw StreamReadError / StreamWriteError otherwise.
// Truncate and Sync throw StreamWriteError when they fail.
class Stream {
 public:
  virtual ~Stream() = default;

  virtual std::int64_t Size() = 0;
  virtual std::int64_t Position() const = 0;
  virtual void Seek(std::int64_t position) = 0;
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
  virtual void Truncate(std::int64_t size) = 0;
  // Returns once everything written has reached the disk.
  virtual void Sync() = 0;

  void ReadBuffer(void* buffer, std::size_t count);
  void WriteBuffer(const void* buffer, std::size_t count);
};

}  // namespace kestrune
