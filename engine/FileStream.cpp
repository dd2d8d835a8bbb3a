#include "FileStream.h"

#include <algorithm>

#include "Errors.h"
#include "FileSystem.h"

namespace kestrune {

FileStream::FileStream(std::unique_ptr<NativeFile> file, std::string path, std::int64_t size,
                       FileId id) noexcept
    : file_(std::move(file)), path_(std::move(path)), size_(size), id_(id) {}

// Defaulted here and not in the header, where NativeFile is only declared: unique_ptr needs the
// complete type to delete it.
FileStream::FileStream(FileStream&&) noexcept = default;
FileStream& FileStream::operator=(FileStream&&) noexcept = default;
FileStream::~FileStream() = default;

void FileStream::Close() noexcept {
  if (file_) {  // none once moved from
    file_->Close();
  }
}

FileStream FileStream::OpenExclusive(const std::string& path) {
  NativeFile file;
  std::error_code error = NativeFile::Open(path, OpenMode::Exclusive, file);
  std::int64_t size = 0;
  FileId id;
  if (!error) {
    error = file.Size(size);
  }
  if (!error) {
    error = file.Id(id);
  }
  if (error) {
    throw FileOpenError(path, error);
  }
  return FileStream(std::make_unique<NativeFile>(std::move(file)), path, size, id);
}

std::size_t FileStream::Read(void* buffer, std::size_t count) {
  std::size_t done = 0;
  const std::error_code error = synced_ ? file_->ReadFromDiskAt(position_, buffer, count, done)
                                        : file_->ReadAt(position_, buffer, count, done);
  position_ += static_cast<std::int64_t>(done);
  if (error) {
    throw StreamReadError(error);
  }
  return done;
}

void FileStream::Write(const void* buffer, std::size_t count) {
  std::size_t done = 0;
  const std::error_code error = file_->WriteAt(position_, buffer, count, done);
  position_ += static_cast<std::int64_t>(done);
  size_ = std::max(size_, position_);
  if (error) {
    throw StreamWriteError(error);
  }
}

void FileStream::Truncate(std::int64_t size) {
  if (const std::error_code error = file_->Truncate(size)) {
    throw StreamWriteError(error);
  }
  size_ = size;
}

void FileStream::Sync() {
  if (const std::error_code error = file_->Sync()) {
    throw StreamWriteError(error);
  }
  synced_ = true;
}

void FileStream::RequireUnchangedByOthers() {
  if (!file_->HeldAlone()) {
    throw FileChangedError(path_, FileFate::NothingWritten);
  }
  std::int64_t size_on_disk = 0;
  if (const std::error_code error = file_->Size(size_on_disk)) {
    throw StreamReadError(error);
  }
  if (size_on_disk != size_) {
    throw FileChangedError(path_, FileFate::NothingWritten);
  }
}

bool FileStream::StillAtItsName() {
  return StillNames(path_, id_);
}

}  // namespace kestrune
