// Files as the commands leave them, built in memory to be compared with what is on disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "CRC.h"
#include "Layout.h"
#include "MemoryStream.h"
#include "Scrambler.h"
#include "TempDir.h"

namespace kestrune::testing {

// The bytes with a trailer (or any text) appended, as a file that was protected, or released,
// ends.
inline ByteVector WithMarker(ByteVector bytes, std::string_view marker) {
  bytes.insert(bytes.end(), marker.begin(), marker.end());
  return bytes;
}

// What protecting the file `data` with `key` makes of it.
inline ByteVector ProtectedForm(const ByteVector& data, ProtectKey key) {
  MemoryStream stream(data);
  ProtectStream(stream, key);
  return stream.bytes();
}

// The check of the pass that protect --checksum records on the checksum file's second line:
// the CRC-32 of the content's first 1024 bytes followed by its last 1024 (the content is the
// file less its trailer), as a checksum text.
inline std::string PassCheckText(const ByteVector& content) {
  const auto block = static_cast<std::size_t>(BlockSize);
  const std::uint32_t head = UpdateCrc32(0xFFFFFFFFu, content.data(), block);
  const std::uint32_t crc = ~UpdateCrc32(head, content.data() + content.size() - block, block);
  return std::to_string(static_cast<std::int32_t>(crc));
}

}  // namespace kestrune::testing
