#pragma once

#include <atomic>
#include <cstdint>

namespace kestrune {

// The last checksum computed; 0 when the program starts. Atomic, because the terminal changes
// several files at once. It stays as the program's record of the last checksum, but no command
// reads it back: with several files checksummed at once another file's checksum could come
// between the write and the read, so each command takes the value ChecksumOfFile returns.
extern std::atomic<std::uint32_t> LastFileCrc;

}  // namespace kestrune
