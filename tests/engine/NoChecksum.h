// The check that a file gives no checksum, shared by the test sources of CRC.h.
#pragma once

#include <string>

#include "CRC.h"

namespace kestrune::testing {

// GetFileCrc32 and ComputeFileCrc32 fail (ComputeFileCrc32 with `status`), leave the caller's
// variable and report no progress.
void ExpectNoChecksum(const std::string& path, FileCrcStatus status = FileCrcStatus::Failed);

}  // namespace kestrune::testing
