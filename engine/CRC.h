// CRC-32 of ISO-HDLC / IEEE 802.3 (the one of zlib's crc32), over memory and over a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Progress.h"

namespace kestrune {

// The raw register step: no conditioning in or out. A whole checksum is
// ~UpdateCrc32(0xFFFFFFFF, data, size).
std::uint32_t UpdateCrc32(std::uint32_t crc, const void* buffer, std::size_t length);

// The file is read in pieces of this size, each into a buffer of its thread: this one and
// a helper take pieces in turn and checksum each on its own, and the checksums are joined in
// order. Small enough for the pieces to stay in the core's own cache (measured best of 64 KiB
// to 1 MiB).
inline constexpr std::size_t CrcBufferSize = 128 * 1024;

// Progress is reported once before reading, after each piece joined, and once at the end; in
// between, the bytes told last are told again between the parts of a piece read from a slow disk
// and while the helper's piece is awaited, so that a cancel is seen within a part. The front
// ends' answers are cheap: an atomic, and a clock read in the terminal's.
inline constexpr std::int64_t CrcProgressStep = CrcBufferSize;

// Files of this size or more yield no checksum.
inline constexpr std::int64_t CrcMaxFileSize = std::int64_t{1} << 31;

enum class FileCrcStatus { Done, Failed, TooLarge, Cancelled };

// The CRC-32 of the whole file, into `result` only when Done. TooLarge when the file is 2 GiB
// or larger. Failed when it cannot be opened for reading (write permission is not needed), is
// not a regular file, is locked by another process, cannot be read whole, or when `progress`
// throws. Cancelled when `progress` returns false; it is called on this thread, never on the
// helper's. Never throws.
FileCrcStatus ComputeFileCrc32(const std::string& path, std::uint32_t& result,
                               const ProgressCallback& progress);

// ComputeFileCrc32 without progress: true when Done.
bool GetFileCrc32(const std::string& path, std::uint32_t& result);

}  // namespace kestrune
