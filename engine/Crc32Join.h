// The CRC-32 of two adjacent pieces of data from the CRC-32 of each, so that pieces can be
// checksummed apart, on different threads, and joined in order afterwards.
#pragma once

#include <cstdint>

namespace kestrune {

class Crc32Join {
 public:
  // For a second piece of `second_length` bytes.
  explicit Crc32Join(std::int64_t second_length);

  // Conditioned checksums (as zlib's crc32 gives them) in and out.
  std::uint32_t operator()(std::uint32_t first, std::uint32_t second) const;

 private:
  std::uint32_t shift_;  // x^(8 * second_length) modulo the CRC polynomial
};

}  // namespace kestrune
