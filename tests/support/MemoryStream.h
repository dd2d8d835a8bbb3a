// A Stream over bytes in memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Stream.h"

namespace kestrune::testing {

class MemoryStream final : public Stream {
 public:
  explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  std::int64_t Size() override { return static_cast<std::int64_t>(bytes_.size()); }
  void Seek(std::int64_t position) override { position_ = position; }
  std::size_t Read(void* buffer, std::size_t count) override {
    if (position_ < 0 || position_ >= Size()) {
      return 0;
    }
    const auto n =
        std::min<std::size_t>(count, bytes_.size() - static_cast<std::size_t>(position_));
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += static_cast<std::int64_t>(n);
    return n;
  }
  std::size_t Write(const void* buffer, std::size_t count) override {
    if (position_ < 0) {
      return 0;
    }
    const auto end = static_cast<std::size_t>(position_) + count;
    if (end > bytes_.size()) {
      bytes_.resize(end);
    }
    std::memcpy(bytes_.data() + position_, buffer, count);
    position_ += static_cast<std::int64_t>(count);
    return count;
  }
  std::error_code LastError() const override { return {}; }
  void Truncate(std::int64_t size) override { bytes_.resize(static_cast<std::size_t>(size)); }
  void Sync() override {}
  bool UnchangedByOthers() override { return true; }
  std::int64_t SizeOnDisk() override { return Size(); }
  bool StillAtItsName() override { return true; }
  std::string Name() const override { return "memory"; }

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::int64_t position_ = 0;
};

}  // namespace kestrune::testing
