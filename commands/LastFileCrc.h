#pragma once

#include <atomic>
#include <cstdint>

namespace kestrune {

// The last checksum computed; 0 when the program starts. Atomic, because the terminal changes
// several files at once.
extern std::atomic<std::uint32_t> LastFileCrc;

}  // namespace kestrune
