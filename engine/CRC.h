// CRC-32 of ISO-HDLC / IEEE 802.3 (the one of zlib's crc32), over memory and over a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrune {

// The raw register step: no conditioning in or out. A whole checksum is
// ~UpdateCrc32(0xFFFFFFFF, data, size).
std::uint32_t UpdateCrc32(std::uint32_t crc, const void* buffer, std::size_t length);

// The file is read in pieces of this size into one reused buffer, small enough to stay in
// the CPU's cache.
inline constexpr std::size_t CrcBufferSize = 128 * 1024;

// Files of this size or more yield no checksum.
inline constexpr std::int64_t CrcMaxFileSize = std::int64_t{1} << 31;

// The CRC-32 of the whole file. Returns false, leaving `result` untouched, when the file
// cannot be opened for reading and writing, is not a regular file, is locked by another
// process, is 2 GiB or larger, or cannot be read whole. Never throws.
bool GetFileCrc32(const std::string& path, std::uint32_t& result);

}  // namespace kestrune
