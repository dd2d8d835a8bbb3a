#pragma once

#include <cstdint>
#include <string>

#include "CRC.h"
#include "Interaction.h"

namespace kestrune {

struct FileChecksum {
  FileCrcStatus status;
  std::uint32_t crc = 0;  // when Done
};

// The checksum of the whole file, reporting progress to the interaction, which may cancel it.
// When Done it is also the new LastFileCrc, which changes in no other case.
FileChecksum ChecksumOfFile(const std::string& path, Interaction& interaction);

}  // namespace kestrune
