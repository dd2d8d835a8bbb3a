// A Stream over a file descriptor.
#pragma once

#include <string>

#include "Descriptor.h"
#include "Stream.h"

namespace kestrune {

// Owns one descriptor. Non-copyable, movable; the destructor closes the file and never throws.
// Open throws FileOpenError (path made absolute, with the system's text); the Stream
// operations report failures as the Stream contract says; Close reports nothing.
class FileStream final : public Stream {
 public:
  // Opens an existing regular file for reading and writing, taking an exclusive lock without
  // waiting: a file that another process or another open in this one holds fails to open.
  static FileStream OpenExclusive(const std::string& path);

  FileStream(FileStream&&) noexcept = default;
  FileStream& operator=(FileStream&&) noexcept = default;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;
  ~FileStream() override = default;

  std::int64_t Size() override;
  std::int64_t Position() const override { return position_; }
  void Seek(std::int64_t position) override { position_ = position; }
  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  void Truncate(std::int64_t size) override;
  void Sync() override;

  // Releases the lock and the descriptor. Errors are not reported: whatever mattered was
  // made durable by Sync before.
  void Close() noexcept { fd_.Close(); }
  bool IsOpen() const noexcept { return fd_.valid(); }

 private:
  explicit FileStream(Descriptor fd) noexcept : fd_(std::move(fd)) {}

  Descriptor fd_;
  std::int64_t position_ = 0;
};

}  // namespace kestrune
