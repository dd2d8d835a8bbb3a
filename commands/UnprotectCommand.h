#pragma once

#include <string>

#include "Interaction.h"
#include "Outcome.h"

namespace kestrune {

class RecordRun;

struct UnprotectRequest {
  std::string path;          // UTF-8
  std::string pass;          // as typed
  RecordRun* run = nullptr;  // the run this command is one of (a batch); none: its own
};

// "UnProtect!": the input checks, the comparison with the checksum file when there is one,
// the confirmation, then unprotects the file and removes its checksum file. Only a Yes goes on
// past a question. A checksum file that Kestrune did not write is neither compared nor
// removed, and that is said once. Unexpected failures throw (KestruneError).
Outcome Unprotect(const UnprotectRequest& request, Interaction& interaction);

}  // namespace kestrune
