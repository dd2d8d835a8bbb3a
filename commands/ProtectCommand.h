#pragma once

#include <string>

#include "Interaction.h"
#include "Outcome.h"

namespace kestrune {

class RecordRun;

struct ProtectRequest {
  std::string path;  // UTF-8
  std::string pass;  // as typed
  bool record_checksum = false;
  RecordRun* run = nullptr;  // the run this command is one of (a batch); none: its own
};

// "Protect!": the input checks, then protects the file with the pass and, when asked, records
// its checksum in the checksum file, unless a checksum file is there that Kestrune did not
// write (then said, and left alone). Unexpected failures throw (KestruneError); one that
// keeps the checksum file from being written once the file is protected is a
// ChecksumFileNotWrittenError, which says both.
Outcome Protect(const ProtectRequest& request, Interaction& interaction);

}  // namespace kestrune
