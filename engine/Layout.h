// The on-disk form of a protected file: every size and marker in one place.
//
//   offset 0        head block, BlockSize bytes, scrambled
//   offset 1024     the user's data, never read or written
//   offset L - 1031 tail block, BlockSize bytes, scrambled
//   offset L - 7    trailer, MarkerSize bytes: ProtectedMarker or ReleasedMarker
#pragma once

#include <cstdint>
#include <string_view>

namespace kestrune {

// The key of the key stream: the low 16 bits of the pass number.
using ProtectKey = std::uint16_t;

inline constexpr std::int64_t BlockSize = 1024;
inline constexpr std::int64_t MarkerSize = 7;
inline constexpr std::int64_t MinFileSize = BlockSize + BlockSize + MarkerSize;  // 2055

// Plain bytes, no terminator, compared byte for byte.
inline constexpr std::string_view ProtectedMarker = "protect";
inline constexpr std::string_view ReleasedMarker = "noprote";
static_assert(ProtectedMarker.size() == MarkerSize && ReleasedMarker.size() == MarkerSize);

// Files protected with this pair open only with the same pair: never change them.
inline constexpr std::uint16_t KeyMultiplier = 52845;
inline constexpr std::uint16_t KeyAddend = 22719;

// The checksum file is named like the file with this added.
inline constexpr std::string_view ChecksumFileSuffix = ".crc";

// Only this much of a checksum file is ever read: its first line, a checksum text of at most
// 11 characters, and a little of what follows. A larger file, whoever made it, costs no more.
inline constexpr std::int64_t ChecksumFileReadLimit = 4 * 1024;

}  // namespace kestrune
