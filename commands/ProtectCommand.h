#pragma once

#include <string>

#include "Interaction.h"
#include "Outcome.h"

namespace kestrune {

struct ProtectRequest {
  std::string path;  // UTF-8
  std::string pass;  // as typed
  bool record_checksum = false;
};

// "Protect!": the input checks, then protects the file with the pass and, when asked, records
// its checksum in the checksum file. Unexpected failures throw (KestruneError).
Outcome Protect(const ProtectRequest& request, Interaction& interaction);

}  // namespace kestrune
