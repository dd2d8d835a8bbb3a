// zlib's CRC, for a build where ISA-L cannot be had (KESTRUNE_CRC_BACKEND=zlib, or auto without
// ISA-L); both builds, Linux and Windows, take ISA-L where it is found.
#include <zlib.h>

#include "Crc32Backend.h"

namespace kestrune::detail {

std::uint32_t ConditionedCrc32(std::uint32_t crc, const std::uint8_t* data, std::size_t length) {
  // crc32_z, not crc32: its length is a size_t, so nothing above 4 GiB is cut off.
  return static_cast<std::uint32_t>(crc32_z(crc, data, length));
}

}  // namespace kestrune::detail
