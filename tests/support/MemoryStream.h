// A Stream over bytes in memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Errors.h"
#include "Stream.h"

namespace kestrune::testing {

// Keeps the content in a byte vector with one position shared by reads and writes, both of which
// advance it by what they moved. Seek takes a position unchecked; Read and Write judge it when
// they use it.
class MemoryStream final : public Stream {
 public:
  explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  std::int64_t Size() override { return static_cast<std::int64_t>(bytes_.size()); }
  void Seek(std::int64_t position) override { position_ = position; }
  std::int64_t Position() const override { return position_; }
  std::size_t Read(void* buffer, std::size_t count) override {
    if (position_ < 0 || position_ >= Size()) {
      return 0;
    }
    // With 8 bytes held and the position at 6, a read of 10 returns 2.
    const auto n =
        std::min<std::size_t>(count, bytes_.size() - static_cast<std::size_t>(position_));
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += static_cast<std::int64_t>(n);
    return n;
  }
  void Write(const void* buffer, std::size_t count) override {
    if (position_ < 0) {
      throw StreamWriteError();
    }
    const auto end = static_cast<std::size_t>(position_) + count;
    // Growing fills any gap with zeros: with 4 bytes held, a write of 2 at position 6 makes 8, of
    // which bytes 4 and 5 are zero.
    if (end > bytes_.size()) {
      bytes_.resize(end);
    }
    std::memcpy(bytes_.data() + position_, buffer, count);
    position_ += static_cast<std::int64_t>(count);
  }
  // The position stays where it was, even when the cut leaves it past the end; reads there return
  // 0.
  void Truncate(std::int64_t size) override { bytes_.resize(static_cast<std::size_t>(size)); }
  void Sync() override {}
  void RequireUnchangedByOthers() override {}
  bool StillAtItsName() override { return true; }
  std::string Name() const override { return "memory"; }

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::int64_t position_ = 0;
};

}  // namespace kestrune::testing
