// Texts of the reports that several tests expect, written once.
#pragma once

#include <string>

namespace kestrune::testing {

// How the report on a file that was protected, but whose checksum file could not be created,
// begins; the system's reason follows. `path` as the report shows it: absolute.
inline std::string ProtectedButNoChecksumFile(const std::string& path) {
  return "File \"" + path +
         "\" is protected, but its checksum file could not be written: Cannot create file \"" +
         path + ".crc\". ";
}

}  // namespace kestrune::testing
