// A Stream over a file held exclusively.
#pragma once

#include <memory>
#include <string>

#include "FileIdentity.h"
#include "Stream.h"

namespace kestrune {

class NativeFile;

// Owns one NativeFile. Non-copyable, movable; the destructor closes the file and never throws.
// OpenExclusive throws FileOpenError (path made absolute, with the system's text); the Stream
// operations throw as the Stream contract says, with the NativeFile's error as their code;
// Close reports nothing.
class FileStream final : public Stream {
 public:
  // Opens an existing regular file for reading and writing that no other program may use
  // meanwhile: a file that another process, or another open in this one, has open fails.
  static FileStream OpenExclusive(const std::string& path);

  FileStream(FileStream&&) noexcept;
  FileStream& operator=(FileStream&&) noexcept;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;
  ~FileStream() override;

  std::int64_t Size() override { return size_; }
  void Seek(std::int64_t position) override { position_ = position; }
  std::int64_t Position() const override { return position_; }
  std::size_t Read(void* buffer, std::size_t count) override;
  void Write(const void* buffer, std::size_t count) override;
  void Truncate(std::int64_t size) override;
  // From the first Sync on, every Read comes from the disk, not from the system's cache (see
  // NativeFile::ReadFromDiskAt), so that what is read back is what the disk holds.
  void Sync() override;
  void RequireUnchangedByOthers() override;
  bool StillAtItsName() override;
  std::string Name() const override { return path_; }

  // Which file was opened, whatever its name is now.
  const FileId& Id() const noexcept { return id_; }
  // The system's file, for the engine's own calls beyond the Stream's (the platform's header
  // is private to the engine).
  const NativeFile& Native() const noexcept { return *file_; }

  // Releases the file. Errors are not reported: whatever mattered was made durable by Sync.
  void Close() noexcept;

 private:
  FileStream(std::unique_ptr<NativeFile> file, std::string path, std::int64_t size,
             FileId id) noexcept;

  std::unique_ptr<NativeFile> file_;  // the system's handle stays below the engine's interface
  std::string path_;
  std::int64_t size_;
  FileId id_;
  std::int64_t position_ = 0;
  bool synced_ = false;  // whether a Sync has succeeded: reads then come from the disk
};

}  // namespace kestrune
