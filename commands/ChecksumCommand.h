// `checksum`: a protected file whose checksum was cancelled, failed or never asked for gets one
// later, as Protect would have recorded it.
#pragma once

#include <string>

#include "Interaction.h"
#include "Outcome.h"

namespace kestrune {

class RecordRun;

struct ChecksumRequest {
  std::string path;          // UTF-8
  RecordRun* run = nullptr;  // the run this command is one of (a batch); none: its own
};

// Wants a path that names a protected file: refuses one that is released or was never
// protected (NotProtected) and one too small to be protected (TooSmall), with the words that
// Unprotect refuses them with, and changes nothing then. Otherwise Done, and the checksum as
// RecordChecksum (ChecksumStep.h) tells: Recorded, or what kept it from being recorded. Needs
// no pass and takes no lock. Throws (KestruneError) when the file cannot be read, and a
// ChecksumFileNotWrittenError when the checksum file cannot be read or written.
Outcome RecordChecksumOf(const ChecksumRequest& request, Interaction& interaction);

}  // namespace kestrune
