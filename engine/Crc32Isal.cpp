// ISA-L's folding CRC, several times faster than zlib's tables where the CPU has carry-less
// multiplication.
#include <isa-l/crc.h>

#include "Crc32Backend.h"

namespace kestrune::detail {

std::uint32_t ConditionedCrc32(std::uint32_t crc, const std::uint8_t* data, std::size_t length) {
  return crc32_gzip_refl(crc, data, static_cast<std::uint64_t>(length));
}

}  // namespace kestrune::detail
