// The check that a file gives no checksum, shared by the test sources of CRC.h.
#pragma once

#include <string>

namespace kestrune::testing {

// GetFileCrc32 and ComputeFileCrc32 fail, leave the caller's variable and report no progress.
void ExpectNoChecksum(const std::string& path);

}  // namespace kestrune::testing
