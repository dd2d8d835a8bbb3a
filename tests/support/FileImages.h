// Files as the commands leave them, built in memory to be compared with what is on disk.
#pragma once

#include <string_view>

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

}  // namespace kestrune::testing
