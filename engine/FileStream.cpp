#include "FileStream.h"

#include <algorithm>

#include "Errors.h"

namespace kestrune {

FileStream FileStream::OpenExclusive(const std::string& path) {
  std::error_code error;
  NativeFile file = NativeFile::Open(path, OpenMode::Exclusive, error);
  std::int64_t size = 0;
  if (!error) {
    error = file.Size(size);
  }
  if (error) {
    throw FileOpenError(path, error);
  }
  return FileStream(std::move(file), path, size);
}

std::size_t FileStream::Read(void* buffer, std::size_t count) {
  std::size_t done = 0;
  (void)file_.ReadAt(position_, buffer, count, done);  // a short count is the answer
  position_ += static_cast<std::int64_t>(done);
  return done;
}

std::size_t FileStream::Write(const void* buffer, std::size_t count) {
  std::size_t done = 0;
  (void)file_.WriteAt(position_, buffer, count, done);  // a short count is the answer
  position_ += static_cast<std::int64_t>(done);
  size_ = std::max(size_, position_);
  return done;
}

void FileStream::Truncate(std::int64_t size) {
  if (const std::error_code error = file_.Truncate(size)) {
    throw StreamWriteError(error);
  }
  size_ = size;
}

void FileStream::Sync() {
  if (const std::error_code error = file_.Sync()) {
    throw StreamWriteError(error);
  }
}

std::int64_t FileStream::SizeOnDisk() {
  std::int64_t size = 0;
  if (const std::error_code error = file_.Size(size)) {
    throw StreamReadError(error);
  }
  return size;
}

bool FileStream::UnchangedByOthers() {
  std::int64_t on_disk = 0;
  return file_.HeldAlone() && !file_.Size(on_disk) && on_disk == size_;
}

}  // namespace kestrune
