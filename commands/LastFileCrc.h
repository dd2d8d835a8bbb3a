#pragma once

#include <cstdint>

namespace kestrune {

// The last checksum computed; 0 when the program starts. The commands have GetFileCrc32
// write it and read it right after.
extern std::uint32_t LastFileCrc;

}  // namespace kestrune
