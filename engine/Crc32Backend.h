// The one function a CRC-32 library provides to CRC.cpp; one source per library
// (Crc32Isal.cpp, Crc32Zlib.cpp), chosen by CMake.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrune::detail {

// zlib's crc32 convention: conditioned in and out, so a checksum starts from 0 and continues
// from the previous result.
std::uint32_t ConditionedCrc32(std::uint32_t crc, const std::uint8_t* data, std::size_t length);

}  // namespace kestrune::detail
