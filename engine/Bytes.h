/*
 * Byte buffers, with their conversion from text and comparison with it.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kestrune {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ToBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

inline bool Equals(const Bytes& bytes, std::string_view text) {
  // The sizes must match first: std::equal reads as many characters of the text as there are
  // bytes.
  return bytes.size() == text.size() &&
         std::equal(bytes.begin(), bytes.end(), text.begin(),
                    [](std::uint8_t b, char c) { return b == static_cast<std::uint8_t>(c); });
}

}  // namespace kestrune
